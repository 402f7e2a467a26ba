// The image holder's project form: a map whose pixels travel as a QImage or as PNG bytes.
#include "engine/api/LmEngine.h"
#include "io/TwPngWriter.h"
#include "io/TwSourceImage.h"
#include "tests/io/HolderFixtures.h"
#include "tests/io/ImageFixtures.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray png(const TwPixelView& pixels, int bitDepth)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write gives an empty array and not half a PNG.
    return twWritePngRgba(buffer, pixels, bitDepth) ? bytes : QByteArray();
}

} // namespace

TEST(HolderProjectFormTest, SixteenBitMastersComeBackBitForBitOnTheirScale)
{
    Pixels16 host(5, 3);
    // The 60 samples spread over the scale and wrap at its end: sample 11 is 30041, and sample 12
    // is 32772 % 32769 = 3.
    for (size_t i = 0; i < host.samples.size(); ++i)
        host.samples[i] = quint16(i * 2731 % 32769); // 0..32768, alpha included
    // This holder refers to the pixels in host, which must stay alive as long as it is used; the
    // other one is loaded from a file and differs in layout. Both scales have to survive the same
    // round trip.
    const auto hostScale = TwSourceImage::overExternalHost16(host.view(), QStringLiteral("handed over"));
    const auto fullScale = variedSixteenBitImage(7, 4);
    for (const TwSourceImage* original : {hostScale.get(), fullScale.get()}) {
        SCOPED_TRACE(original->layout());
        const QVariantMap map = original->toVariant();
        // 16-bit masters travel as PNG bytes, unlike the Qt image further down, which stays a
        // QImage in the map.
        EXPECT_EQ(map.value(QStringLiteral("imageImage_")).typeId(), QMetaType::QByteArray);
        const TwSourceImage rebuilt(map);
        ASSERT_TRUE(rebuilt.isValid()) << rebuilt.loadError().toStdString();
        EXPECT_EQ(rebuilt.kind(), TwSourceImage::Master16);
        EXPECT_EQ(rebuilt.layout(), original->layout());
        EXPECT_EQ(rebuilt.fileName(), original->fileName());
        // The original may lean on a caller's memory, but the rebuilt holder has only the map to
        // live from and must own its samples.
        EXPECT_FALSE(rebuilt.isExternal());
        EXPECT_TRUE(sameMaster16(rebuilt, *original));
        EXPECT_EQ(rebuilt.displayImage(), original->displayImage());
    }
}

TEST(HolderProjectFormTest, EightBitHoldersComeBackOwningTheirPixels)
{
    Pixels8 handedOver(3, 2);
    // The products pass 255 and wrap, for example 7 * 37 = 259 gives 3, so neighbouring channels
    // differ and a mix-up would show.
    for (size_t i = 0; i < handedOver.bytes.size(); ++i)
        handedOver.bytes[i] = uchar(i * 37);
    const auto buffer8 = TwSourceImage::overExternal8(handedOver.view(), QStringLiteral("plug-in"));
    const TwSourceImage rebuiltBuffer(buffer8->toVariant());
    ASSERT_TRUE(rebuiltBuffer.isValid());
    EXPECT_EQ(rebuiltBuffer.kind(), TwSourceImage::Buffer8);
    EXPECT_FALSE(rebuiltBuffer.isExternal());
    EXPECT_NE(rebuiltBuffer.view8().pixels, handedOver.bytes.data());
    // A deep copy is needed, because the external holder looks at the caller's bytes and the next
    // line clears them. Comparing with the copy then proves that the rebuilt holder does not share
    // that memory.
    const QImage before = buffer8->displayImage().copy();
    handedOver.bytes.assign(handedOver.bytes.size(), 0);
    EXPECT_EQ(rebuiltBuffer.displayImage(), before);

    QImage picture(4, 3, QImage::Format_ARGB32);
    // Alpha 40 shows that transparency survives: PNG stores colours unmultiplied, so the picture
    // can be compared exactly after the file and the map.
    picture.fill(qRgba(10, 20, 30, 40));
    const auto qtImage = TwSourceImage::fromFile(writeFixture(QStringLiteral("form.png"), [&] {
        QByteArray bytes;
        QBuffer file(&bytes);
        file.open(QIODevice::WriteOnly);
        picture.save(&file, "PNG");
        return bytes;
    }()));
    ASSERT_EQ(qtImage->kind(), TwSourceImage::QtImage);
    const QVariantMap map = qtImage->toVariant();
    EXPECT_EQ(map.value(QStringLiteral("imageImage_")).typeId(), QMetaType::QImage);
    const TwSourceImage rebuiltImage(map);
    ASSERT_TRUE(rebuiltImage.isValid());
    EXPECT_EQ(rebuiltImage.kind(), TwSourceImage::QtImage);
    EXPECT_EQ(rebuiltImage.displayImage(), picture);
}

TEST(HolderProjectFormTest, MapWithoutKindOrLayoutIsAQtImageOfFormatArgb32)
{
    QImage opaque(3, 3, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    // The map leaves out "imageMaster_" and "format_", so the constructor must fall back to the Qt
    // image kind and the 8-bit layout.
    const TwSourceImage rebuilt(QVariantMap{{QStringLiteral("valid_"), true}, {QStringLiteral("imageImage_"), opaque}});
    ASSERT_TRUE(rebuilt.isValid());
    EXPECT_EQ(rebuilt.kind(), TwSourceImage::QtImage);
    EXPECT_EQ(rebuilt.layout(), LmFormatRgba8);
    EXPECT_EQ(rebuilt.displayImage().format(), QImage::Format_ARGB32);
    // The source format has no alpha of its own, so the converted pixel must come out fully
    // opaque.
    EXPECT_EQ(rebuilt.displayImage().pixel(2, 2), qRgba(1, 2, 3, 255));
}

TEST(HolderProjectFormTest, PngBytesOpenElsewhereWithTheirColours)
{
    Pixels16 host(2, 1);
    // Blue comes first in memory but red first in the PNG, hence 300,200,100 in the expected text.
    // The 32768 must stay as it is and not be stretched to 65535.
    const quint16 bgra[] = {100, 200, 300, 32768};
    std::copy(std::begin(bgra), std::end(bgra), host.pixel(1, 0));
    const auto image = TwSourceImage::overExternalHost16(host.view(), QStringLiteral("host"));
    const QString path = writeFixture(QStringLiteral("form16.png"),
                                      image->toVariant().value(QStringLiteral("imageImage_")).toByteArray());
    EXPECT_EQ(imageMagickPixel(path, 1, 0, 16), QStringLiteral("(300,200,100,32768)")) << "values kept as they are";
}

TEST(HolderProjectFormTest, MapsThatDoNotDescribeTheirPixelsGiveInvalidHolders)
{
    // Both images have 16 pixels, so a limit of 15 is just too small and a limit of 16 just
    // enough.
    Pixels16 deep(4, 4, 1000);
    Pixels8 shallow(4, 4, 9);
    const QByteArray png16 = png(deep.view(), 16);
    const QByteArray png8 = png(shallow.view(), 8);
    // Builds a map with all four keys. An argument of {} leaves an invalid QVariant under its key,
    // which is how the case without validity is made.
    const auto map = [](QVariant valid, QVariant kind, QVariant layout, QVariant pixels) {
        return QVariantMap{{QStringLiteral("valid_"), valid},
                           {QStringLiteral("imageMaster_"), kind},
                           {QStringLiteral("format_"), layout},
                           {QStringLiteral("imageImage_"), pixels}};
    };
    // The kinds are 0 for a Qt image, 1 for a 16-bit master and 2 for an 8-bit buffer. The cases
    // set kind, layout and pixel data against each other, damage the data or lower the limit.
    const struct {
        const char* name;
        QVariantMap map;
        qint64 pixelLimit;
    } cases[] = {
        {"marked invalid", map(false, 1, 2, png16), kTwMaxImagePixels},
        {"no validity", map({}, 1, 2, png16), kTwMaxImagePixels},
        {"16-bit kind with an 8-bit layout", map(true, 1, 1, png16), kTwMaxImagePixels},
        {"Qt image kind with a 16-bit layout", map(true, 0, 2, QImage(2, 2, QImage::Format_ARGB32)), kTwMaxImagePixels},
        {"unknown kind", map(true, 7, 1, png8), kTwMaxImagePixels},
        {"8-bit PNG for a 16-bit master", map(true, 1, 3, png8), kTwMaxImagePixels},
        {"16-bit PNG for 8-bit pixels", map(true, 2, 1, png16), kTwMaxImagePixels},
        {"damaged PNG", map(true, 1, 2, png16.left(png16.size() / 2)), kTwMaxImagePixels},
        {"no PNG", map(true, 1, 2, QByteArray("not an image")), kTwMaxImagePixels},
        {"more pixels than allowed", map(true, 1, 2, png16), 15},
        {"no Qt image", map(true, 0, 1, QByteArray()), kTwMaxImagePixels},
        {"a Qt image larger than allowed", map(true, 0, 1, QImage(4, 4, QImage::Format_ARGB32)), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TwSourceImage rebuilt(c.map, c.pixelLimit);
        EXPECT_FALSE(rebuilt.isValid());
        // An invalid holder must still carry a reason, and its checksum is 0.
        EXPECT_FALSE(rebuilt.loadError().isEmpty());
        EXPECT_EQ(rebuilt.checksum(), 0);
    }
    // The same 16-bit map is accepted with a limit equal to its pixel count. This shows that the
    // limit is inclusive and that the refusals come from what each case changed.
    EXPECT_TRUE(TwSourceImage(map(true, 1, 2, png16), 16).isValid()) << "the cases' starting point";
}
