/*
 * Runs TwSourceImage over pixel buffers that the tests own, and engineImageDescriptor over the
 * images that come out. Pixels8 and Pixels16 hold the memory and hand out views; an image made by
 * overExternal8 or overExternalHost16 refers to that memory, so the buffer has to outlive the
 * image. Several tests change the samples behind the image and then check what follows at once and
 * what waits for markDirty and refreshDisplay. The rest covers the reduced workspace image, the
 * checksum, copies and the conversion between 16-bit scales.
 */
#include "io/EngineImageDescriptor.h"
#include "io/SessionLog.h"
#include "io/TwSourceImage.h"
#include "tests/io/HolderFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QRgb displayPixel(const TwSourceImage& image, int x, int y) { return image.displayImage().pixel(x, y); }

} // namespace

TEST(TwSourceImage, HostScaleBufferDisplaysAndFollowsItsPixelsWhenMarkedDirty)
{
    // 32768 is full intensity on the host's 16-bit scale, so all channels display as 255.
    Pixels16 pixels(2, 1, 32768);
    const auto image = TwSourceImage::overExternalHost16(pixels.view(), QStringLiteral("handed over"));
    ASSERT_TRUE(image->isValid());
    EXPECT_EQ(image->kind(), TwSourceImage::Master16);
    EXPECT_EQ(image->layout(), LmFormatRgba16Half);
    EXPECT_TRUE(image->isExternal());
    EXPECT_EQ(displayPixel(*image, 0, 0), qRgba(255, 255, 255, 255));
    // The display could already be read correctly above, yet the flag stays set until
    // refreshDisplay clears it.
    EXPECT_TRUE(image->isDirty());
    image->refreshDisplay();
    EXPECT_FALSE(image->isDirty());

    pixels.samples[2] = 0; // red of the first pixel, in B, G, R, A order
    image->refreshDisplay();
    EXPECT_EQ(displayPixel(*image, 0, 0), qRgba(255, 255, 255, 255)) << "not dirty: nothing recomputed";
    // The image cannot notice a write to external memory. Whoever changes the samples must call
    // markDirty before refreshDisplay, or the old display stays.
    image->markDirty();
    image->refreshDisplay();
    EXPECT_EQ(displayPixel(*image, 0, 0), qRgba(0, 255, 255, 255));
    EXPECT_EQ(image->displayPixmap().toImage().pixel(0, 0), qRgba(0, 255, 255, 255));
}

TEST(TwSourceImage, ExternalBuffersWithoutPixelsOrWithShortRowsAreInvalid)
{
    Pixels8 pixels(4, 4);
    // In order: no pixels, no width, and rows of 12 bytes where four 8-bit pixels need 4 x 4 = 16.
    // Read as 16-bit pixels, a row would need 32.
    const TwPixelView cases[] = {
        {4, 4, nullptr, 16}, {0, 4, pixels.bytes.data(), 16}, {4, 4, pixels.bytes.data(), 12}};
    for (const TwPixelView& view : cases) {
        EXPECT_FALSE(TwSourceImage::overExternal8(view, {})->isValid());
        EXPECT_FALSE(TwSourceImage::overExternalHost16(view, {})->isValid());
    }
}

TEST(TwSourceImage, WorkspaceImageIsTheDisplayImageAtOneAndTheReductionOtherwise)
{
    // Odd sizes show that the reduction rounds up: 1001 / 2 gives 501 columns and 999 / 2 gives
    // 500 rows.
    Pixels8 pixels(1001, 999, 0x80);
    const auto image = TwSourceImage::overExternal8(pixels.view(), QStringLiteral("large"));
    ASSERT_TRUE(image->isValid());

    ASSERT_TRUE(image->buildWorkspaceImage(2));
    EXPECT_EQ(image->workspaceImage().size(), QSize(501, 500));
    EXPECT_EQ(image->workspaceView().width, 501);
    EXPECT_EQ(image->workspaceView().pixels, image->workspaceImage().constBits());
    // The last pixel stands for an incomplete block at the corner; it must keep 0x80 and not mix
    // in anything from beyond the edge.
    EXPECT_EQ(image->workspaceImage().pixel(500, 499), qRgba(0x80, 0x80, 0x80, 0x80));
    EXPECT_EQ(image->workspacePixmap().size(), QSize(501, 500));

    ASSERT_TRUE(image->buildWorkspaceImage(1));
    EXPECT_EQ(image->workspaceImage().constBits(), pixels.bytes.data()) << "shared, not copied";
    EXPECT_EQ(image->workspaceView().pixels, image->view8().pixels);
}

TEST(TwSourceImage, AFailedReductionLeavesNoWorkspaceImageAndSaysWhy)
{
    // Nine rows would be enough for a factor of 8; the two columns alone make it fail.
    Pixels8 narrow(2, 9);
    const auto image = TwSourceImage::overExternal8(narrow.view(), QStringLiteral("narrow"));
    Pixels8 square(100, 100);
    const auto other = TwSourceImage::overExternal8(square.view(), QStringLiteral("square"));
    // Both images get a working image first, so the failures below have to drop an existing one
    // and not merely fail to make one.
    ASSERT_TRUE(image->buildWorkspaceImage(1));
    ASSERT_TRUE(other->buildWorkspaceImage(2));

    SessionLogCapture log;
    EXPECT_FALSE(image->buildWorkspaceImage(8)) << "fewer columns than the engine's reduction factor";
    EXPECT_FALSE(other->buildWorkspaceImage(16)) << "no reduction the engine makes";
    for (const TwSourceImage* failed : {image.get(), other.get()}) {
        EXPECT_TRUE(failed->workspaceImage().isNull());
        EXPECT_TRUE(failed->workspacePixmap().isNull());
        EXPECT_TRUE(failed->workspaceView().isNull());
        const LmPlacedImage descriptor = engineImageDescriptor(failed->workspaceImage());
        // The fields are ORed together, so the result is 0 when all four are 0.
        EXPECT_EQ(descriptor.width | descriptor.height | descriptor.stride | descriptor.format, 0);
        EXPECT_EQ(descriptor.data, nullptr);
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("TwSourceImage::buildWorkspaceImage narrow: no working image at divisor 8")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("TwSourceImage::buildWorkspaceImage square: no working image at divisor 16")));
}

TEST(TwSourceImage, ChecksumCoversTheFirstWidthBytesOfTheMasterAndTheSize)
{
    EXPECT_EQ(TwSourceImage::overExternal8({}, {})->checksum(), 0) << "invalid";

    // The width counts bytes here, not pixels: a row of 16 pixels has 64 bytes, and the checksum
    // covers the first 16, which are four pixels.
    Pixels8 first(16, 2, 1);
    Pixels8 second(16, 2, 1);
    second.bytes[16] = 9; // beyond the first `width` bytes
    const auto a = TwSourceImage::overExternal8(first.view(), {});
    const auto b = TwSourceImage::overExternal8(second.view(), {});
    EXPECT_EQ(a->checksum(), b->checksum());
    const quint16 crc = qChecksum(QByteArrayView(first.bytes.data(), 16), Qt::ChecksumIso3309);
    // The size enters as width XOR height, here 16 ^ 2 = 18, on top of the CRC of the bytes.
    EXPECT_EQ(a->checksum(), quint16(crc ^ (16 ^ 2)));
    // Byte 15 is the last one covered. The new value shows without markDirty, so the checksum is
    // taken from the master's pixels at the call.
    second.bytes[15] = 9;
    EXPECT_NE(a->checksum(), b->checksum());

    Pixels16 deep(16, 3, 1000);
    // At 8 bytes a pixel, the 16 bytes covered are the first two pixels of the 16-bit master.
    const auto c = TwSourceImage::overExternalHost16(deep.view(), {});
    const quint16 crc16 = qChecksum(QByteArrayView(reinterpret_cast<const char*>(deep.samples.data()), 16),
                                    Qt::ChecksumIso3309);
    EXPECT_EQ(c->checksum(), quint16(crc16 ^ (16 ^ 3))) << "the 16-bit pixels, not the display bytes";
}

TEST(TwSourceImage, EngineDescriptorIsPositionedByTheImageOffset)
{
    QImage mask(20, 10, QImage::Format_Indexed8);
    // The offset places a mask that covers part of the working image; the descriptor carries it as
    // x and y.
    mask.setOffset(QPoint(40, 16));
    const LmPlacedImage placed = engineImageDescriptor(mask);
    EXPECT_EQ(placed.x, 40);
    EXPECT_EQ(placed.y, 16);
    EXPECT_EQ(placed.width, 20);
    EXPECT_EQ(placed.height, 10);
    EXPECT_EQ(placed.stride, mask.bytesPerLine());
    EXPECT_EQ(placed.format, LmFormatStatus);
    EXPECT_EQ(placed.data, mask.constBits());

    EXPECT_EQ(engineImageDescriptor(QImage(2, 2, QImage::Format_ARGB32)).format, LmFormatRgba8);
    EXPECT_EQ(engineImageDescriptor(QImage(2, 2, QImage::Format_RGB32)).format, LmFormatRgba8);
    // A format with three bytes a pixel falls back to the one-byte status format, so a reader
    // going by the descriptor stays within the rows.
    EXPECT_EQ(engineImageDescriptor(QImage(2, 2, QImage::Format_RGB888)).format, LmFormatStatus)
        << "never more bytes than the image has";
}

TEST(TwSourceImage, InitLogsTheNameAndSize)
{
    SessionLogCapture log;
    Pixels8 pixels(3, 2);
    TwSourceImage::overExternal8(pixels.view(), QStringLiteral("/photos/cat.png"));
    // Each log line starts with its time, "hh:mm:ss.zzz ".
    EXPECT_EQ(log.text().mid(13), QStringLiteral("TwSourceImage::init /photos/cat.png, (width, height) = (3, 2)\n"));
}

TEST(TwSourceImage, CopiesHaveMemoryOfTheirOwn)
{
    Pixels8 pixels8(3, 2, 7);
    Pixels16 pixels16(3, 2, 16384);
    const auto originals = {TwSourceImage::overExternal8(pixels8.view(), QStringLiteral("eight")),
                            TwSourceImage::overExternalHost16(pixels16.view(), QStringLiteral("sixteen"))};
    for (const auto& original : originals) {
        SCOPED_TRACE(original->fileName().toStdString());
        const TwSourceImage copy(*original);
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(copy.kind(), original->kind());
        EXPECT_EQ(copy.layout(), original->layout());
        EXPECT_EQ(copy.fileName(), original->fileName());
        // A copy of an external image owns its pixels and arrives with its display up to date,
        // even where the original is still dirty.
        EXPECT_FALSE(copy.isExternal());
        EXPECT_FALSE(copy.isDirty());
        EXPECT_EQ(copy.checksum(), original->checksum());
        EXPECT_EQ(copy.displayImage(), original->displayImage());
        EXPECT_NE(copy.view8().pixels, original->view8().pixels);
        // A 16-bit image has two buffers, the master and the 8-bit display; neither may be shared
        // with the original.
        if (copy.kind() == TwSourceImage::Master16) {
            EXPECT_NE(copy.view16().pixels, original->view16().pixels);
        }
    }
    pixels8.bytes.assign(pixels8.bytes.size(), 0);
    EXPECT_EQ(TwSourceImage(**originals.begin()).displayImage().pixel(0, 0), 0u) << "copies read the pixels now";
}

TEST(TwSourceImage, PixelsAreCopiedOnlyBetweenHoldersOfOneShape)
{
    Pixels8 small(2, 2, 1);
    Pixels8 large(3, 2, 2);
    Pixels16 deep(2, 2, 3);
    const auto a = TwSourceImage::overExternal8(small.view(), QStringLiteral("a"));
    const auto b = TwSourceImage::overExternal8(large.view(), QStringLiteral("b"));
    const auto c = TwSourceImage::overExternalHost16(deep.view(), QStringLiteral("c"));
    TwSourceImage copy(*a);
    // b differs from the copy in size; c has the same size but another kind. Both are refused, and
    // the conversion does not bridge the kinds either.
    EXPECT_FALSE(copy.copyPixelsFrom(*b));
    EXPECT_FALSE(copy.copyPixelsFrom(*c));
    EXPECT_FALSE(copy.convertPixelsFrom(*c));
    EXPECT_EQ(copy.fileName(), QStringLiteral("a"));

    small.bytes.assign(small.bytes.size(), 5);
    // The copy kept its old pixels while the buffer changed; copyPixelsFrom brings in the new
    // ones.
    EXPECT_TRUE(copy.copyPixelsFrom(*a));
    EXPECT_EQ(copy.displayImage().pixel(1, 1), qRgba(5, 5, 5, 5));
}

TEST(TwSourceImage, ConversionCopyTakesHostScalePixelsToTheFullScale)
{
    Pixels16 pixels(2, 1);
    // Two pixels of four samples, with the ends of the scale, its middle, and 40000, which lies
    // above full intensity.
    const quint16 host[] = {32768, 16384, 1, 40000, 0, 2, 3, 32767};
    std::copy(std::begin(host), std::end(host), pixels.samples.begin());
    const auto original = TwSourceImage::overExternalHost16(pixels.view(), QStringLiteral("handed over"));

    const TwSourceImage converted(*original, LmFormatRgba16);
    ASSERT_TRUE(converted.isValid());
    EXPECT_EQ(converted.kind(), TwSourceImage::Master16);
    EXPECT_EQ(converted.layout(), LmFormatRgba16);
    EXPECT_EQ(converted.fileName(), original->fileName());
    EXPECT_FALSE(converted.isExternal());
    // Unlike a plain copy, a converting copy starts out dirty.
    EXPECT_TRUE(converted.isDirty());
    // Each sample is n * 65535 / 32768, rounded down and capped: 16384 gives 32767.5 and so 32767,
    // 3 gives 5.99 and so 5, and 40000 stops at 65535.
    const quint16 full[] = {65535, 32767, 1, 65535, 0, 3, 5, 65533};
    EXPECT_TRUE(std::equal(std::begin(full), std::end(full), converted.view16().row16(0)));

    // Asking for the layout the original already has changes no sample; even 40000 stays as it is.
    const TwSourceImage unchanged(*original, LmFormatRgba16Half);
    ASSERT_TRUE(unchanged.isValid());
    EXPECT_TRUE(std::equal(std::begin(host), std::end(host), unchanged.view16().row16(0)));

    Pixels8 eight(2, 1);
    EXPECT_FALSE(TwSourceImage(converted, LmFormatRgba16Half).isValid()) << "no way back to the host's scale";
    EXPECT_FALSE(TwSourceImage(*TwSourceImage::overExternal8(eight.view(), {}), LmFormatRgba16).isValid());
}
