/*
 * Drives TwSourceImage with small files made on the spot and checks what it holds afterwards:
 * kind, layout, samples, name and the problem it reports. Helpers build what the encoders do not
 * readily supply, such as a JPEG with a chosen EXIF orientation or a header claiming a huge size.
 * Files go through load(), which also checks the wait cursor, and fixtures share one folder, so
 * each needs a name of its own. The tests on limits and memory go below the holder and call
 * TwPngReader and TwTiffReader directly.
 */
#include "engine/api/LmEngine.h"
#include "io/TwPngReader.h"
#include "io/TwSourceImage.h"
#include "io/TwTiffReader.h"
#include "tests/io/ExifBuilder.h"
#include "tests/io/ImageFixtures.h"

#include "support/CutJpeg.h"
#include "support/PipeWriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// The B, G, R, A samples of a 16-bit pixel of the master.
std::vector<int> master(const TwSourceImage& image, int x, int y)
{
    // Four samples make a pixel, so x = 1 starts four samples into the row. Nothing here checks x
    // or y; the caller keeps them inside the image.
    const quint16* p = image.view16().row16(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Equal within one step in each channel, alpha included, which leaves room for rounding and JPEG
// loss: (201, 99, 50) passes for (200, 100, 50), 202 in red does not.
bool near(QRgb actual, QRgb expected)
{
    return qAbs(qRed(actual) - qRed(expected)) <= 1 && qAbs(qGreen(actual) - qGreen(expected)) <= 1 &&
           qAbs(qBlue(actual) - qBlue(expected)) <= 1 && qAbs(qAlpha(actual) - qAlpha(expected)) <= 1;
}

// A 40 x 30 picture, red on the left half and blue on the right, as a JPEG with the given
// EXIF orientation (none for 0).
QString orientedJpeg(const QString& name, quint16 orientation)
{
    // The sides differ so that a quarter turn shows in the size alone, as 30 x 40.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray sections;
    if (orientation != 0) {
        // Even orientations are written in Motorola order and odd ones in Intel order, so the
        // tests below meet both: 6 is Motorola, 5 and 7 are Intel.
        ExifBuilder exif(orientation % 2 == 0);
        exif.addDirectory({exif.shortValue(0x0112, orientation)});
        sections = exif.app1();
    }
    return writeFixture(name, ExifBuilder::withSections(jpegBytes(picture), sections));
}

// A PNG of the given size that ends after its header: enough for its size to be read.
QByteArray pngHeaderOfSize(quint32 width, quint32 height)
{
    // A chunk is length, type, data and CRC. The length counts the data alone, while the CRC
    // covers type and data. QDataStream writes big-endian unless told otherwise, which is what PNG
    // needs.
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(data.size());
        bytes += type + data;
        const QByteArray checked = type + data;
        const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef*>(checked.constData()), uInt(checked.size())));
        // A second stream is needed because the first still stands at byte 4, where it stopped
        // before type and data were appended behind its back; the CRC written through it would
        // land on the type.
        QDataStream tail(&bytes, QIODevice::Append);
        tail << crc;
        return bytes;
    };
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // The 13 bytes of IHDR: two sizes of four bytes, then bit depth 8, colour type 2 (RGB) and
    // zeros for compression, filter and interlace.
    out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {});
}

// A little-endian grey TIFF of the given size in one strip, whose pixels are missing.
QByteArray tiffHeaderOfSize(quint32 width, quint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must come before the first number is written, so that the numbers agree with the "II" mark.
    // The 8 after the 42 is the offset of the directory, which follows the header at once.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    // Tags stand in ascending order, as TIFF asks. Samples per pixel (277) is left out and
    // defaults to 1. The strip size is a 32-bit product: 20000 x 20000 gives 400000000 and fits,
    // 65536 x 65536 would wrap to 0.
    const struct {
        quint16 tag;
        quint16 type; // 3 short, 4 long
        quint32 value;
    } entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},     {259, 3, 1},
                   {262, 3, 1},     {273, 4, 8},      {278, 4, height}, {279, 4, width * height}};
    out << quint16(std::size(entries));
    for (const auto& entry : entries) {
        // Each entry takes 12 bytes: tag, type, a count of one and a four-byte value field. A
        // short fills only the first two bytes of that field, hence the zero written after it.
        out << entry.tag << entry.type << quint32(1);
        if (entry.type == 3)
            out << quint16(entry.value) << quint16(0);
        else
            out << entry.value;
    }
    // A next-directory offset of zero ends the chain.
    out << quint32(0);
    return bytes;
}

// Loads a file and checks on the way out that no override cursor is left, on success and on
// failure alike. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::unique_ptr<TwSourceImage> load(const QString& path)
{
    auto image = TwSourceImage::fromFile(path);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    return image;
}

} // namespace

// Colours with 16 bits in RGB or RGBA must arrive in the master unrounded, whether the PNG is
// interlaced or not and whether the TIFF has resolution tags or not.
TEST(ImageLoading, SixteenBitPngAndTiffKeepTheirPrecision)
{
    const QString rgbPng = fixturePath(QStringLiteral("rgb16.png"));
    const QString rgbaPng = fixturePath(QStringLiteral("rgba16.png"));
    const QString interlacedPng = fixturePath(QStringLiteral("interlaced16.png"));
    // "+append" sets the two colours side by side, giving a 2 x 1 image; the PNG48 and PNG64
    // prefixes force 16-bit RGB and RGBA. The second pixel has the small values 128, 129 and 255,
    // which a detour through 8 bits would move to multiples of 257.
    ASSERT_TRUE(convertWithImageMagick({"xc:#ffff00008000", "xc:#0080008100ff", "+append", "-depth", "16",
                                        "PNG48:" + rgbPng}));
    ASSERT_TRUE(convertWithImageMagick({"xc:#ffff000080004000", "xc:#0080008100ffffff", "+append", "-depth", "16",
                                        "PNG64:" + rgbaPng}));
    ASSERT_TRUE(convertWithImageMagick({"xc:#ffff00008000", "xc:#0080008100ff", "+append", "-depth", "16",
                                        "-interlace", "PNG", "PNG48:" + interlacedPng}));
    // These lists are in the file's R, G, B(, A) order, the expectations below in the master's B,
    // G, R, A order: 65535, 0, 32768 comes back as 32768, 0, 65535. Where the file has no alpha,
    // 65535 is expected.
    const QList<quint16> rgb = {65535, 0, 32768, 128, 129, 255};
    const QList<quint16> rgba = {65535, 0, 32768, 16384, 128, 129, 255, 65535};
    const struct {
        QString path;
        std::vector<int> first;
        std::vector<int> second;
    } cases[] = {
        {rgbPng, {32768, 0, 65535, 65535}, {255, 129, 128, 65535}},
        {rgbaPng, {32768, 0, 65535, 16384}, {255, 129, 128, 65535}},
        {interlacedPng, {32768, 0, 65535, 65535}, {255, 129, 128, 65535}},
        {writeTiff16(QStringLiteral("rgb16.tif"), 2, 1, 3, rgb, true), {32768, 0, 65535, 65535}, {255, 129, 128, 65535}},
        {writeTiff16(QStringLiteral("rgb16-nores.tif"), 2, 1, 3, rgb, false), {32768, 0, 65535, 65535},
         {255, 129, 128, 65535}},
        {writeTiff16(QStringLiteral("rgba16.tif"), 2, 1, 4, rgba, true), {32768, 0, 65535, 16384},
         {255, 129, 128, 65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto image = load(c.path);
        // A TIFF that could not be written comes as an empty path, which loads as invalid and so
        // stops the test here.
        ASSERT_TRUE(image->isValid()) << image->loadError().toStdString();
        EXPECT_EQ(image->kind(), TwSourceImage::Master16);
        EXPECT_EQ(image->layout(), LmFormatRgba16);
        EXPECT_FALSE(image->isExternal());
        EXPECT_EQ(image->fileName(), c.path);
        EXPECT_EQ(master(*image, 0, 0), c.first);
        EXPECT_EQ(master(*image, 1, 0), c.second);
        EXPECT_EQ(image->displayImage().format(), QImage::Format_ARGB32);
        // The display copy keeps colours unmultiplied by alpha: red stays 255 where alpha 16384
        // becomes 64. Blue 32768 becomes 128.
        EXPECT_EQ(image->displayImage().pixel(0, 0), qRgba(255, 0, 128, qAlpha(c.first[3] == 65535 ? 0xff000000u : 0x40000000u)));
    }
}

// The counterpart of the test above: these go to an 8-bit QtImage, including two kinds that do
// have 16 bits, grey PNG and tiled TIFF. The tiled samples are multiples of 257, so they reduce
// exactly: 51400 / 257 = 200.
TEST(ImageLoading, EverythingElseBecomesAnArgb32QtImage)
{
    const struct {
        const char* name;
        QString path;
        QRgb first;
        QRgb second;
    } cases[] = {
        {"8-bit RGB PNG", makeWithImageMagick("rgb8.png", {"xc:rgb(200,100,50)", "xc:white", "+append", "PNG24:%1"}),
         qRgb(200, 100, 50), qRgb(255, 255, 255)},
        {"palette PNG with transparency", makeWithImageMagick("palette.png", {"xc:red", "xc:none", "+append", "PNG8:%1"}),
         qRgb(255, 0, 0), qRgba(0, 0, 0, 0)},
        {"grey and alpha PNG",
         makeWithImageMagick("grey-alpha.png", {"xc:rgba(128,128,128,0.5)", "xc:black", "+append", "-define",
                                                "png:color-type=4", "PNG:%1"}),
         qRgba(128, 128, 128, 128), qRgb(0, 0, 0)},
        {"16-bit grey PNG",
         makeWithImageMagick("grey16.png", {"xc:white", "xc:black", "+append", "-colorspace", "gray", "-depth", "16",
                                            "-define", "png:color-type=0", "PNG:%1"}),
         qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"8-bit TIFF",
         makeWithImageMagick("rgb8.tif", {"xc:rgb(200,100,50)", "xc:white", "+append", "-depth", "8", "TIFF:%1"}),
         qRgb(200, 100, 50), qRgb(255, 255, 255)},
        {"8-bit TIFF with unassociated alpha",
         makeWithImageMagick("rgba8.tif", {"xc:rgba(200,100,50,0.5)", "xc:blue", "+append", "-depth", "8", "TIFF:%1"}),
         qRgba(200, 100, 50, 128), qRgb(0, 0, 255)},
        {"16-bit RGB TIFF in tiles",
         writeTiff16("rgb16-tiled.tif", 2, 1, 3, {51400, 25700, 12850, 65535, 65535, 65535}, false,
                     TiffOrganisation::Tile),
         qRgb(200, 100, 50), qRgb(255, 255, 255)},
        {"grey BMP", makeWithImageMagick("grey.bmp", {"xc:gray(40)", "xc:white", "+append", "-type", "Grayscale", "BMP3:%1"}),
         qRgb(40, 40, 40), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        const auto image = load(c.path);
        ASSERT_TRUE(image->isValid()) << image->loadError().toStdString();
        EXPECT_EQ(image->kind(), TwSourceImage::QtImage);
        EXPECT_EQ(image->layout(), LmFormatRgba8);
        EXPECT_EQ(image->displayImage().format(), QImage::Format_ARGB32);
        // The 8-bit view must point at the display image's own pixels, not at a second copy.
        // constBits() is used because bits() may detach a shared QImage and answer another
        // address.
        EXPECT_EQ(image->view8().pixels, image->displayImage().constBits());
        EXPECT_TRUE(near(image->displayImage().pixel(0, 0), c.first)) << std::hex << image->displayImage().pixel(0, 0);
        EXPECT_TRUE(near(image->displayImage().pixel(1, 0), c.second)) << std::hex << image->displayImage().pixel(1, 0);
    }
}

TEST(ImageLoading, JpegsAreTurnedUprightByTheirExifOrientation)
{
    // Orientation 6 asks for a quarter turn clockwise, which takes the left edge to the top. Red
    // then fills the top 20 of 40 rows, and (15, 5) lies well inside it.
    const auto turned = load(orientedJpeg(QStringLiteral("six.jpg"), 6));
    ASSERT_TRUE(turned->isValid());
    EXPECT_EQ(turned->kind(), TwSourceImage::QtImage);
    EXPECT_EQ(turned->displayImage().format(), QImage::Format_ARGB32);
    ASSERT_EQ(turned->displayImage().size(), QSize(30, 40));
    EXPECT_TRUE(near(turned->displayImage().pixel(15, 5), qRgb(254, 0, 0))) << "the left half turned to the top";

    // An orientation left over from the file before would show here as 30 x 40.
    const auto plain = load(orientedJpeg(QStringLiteral("plain.jpg"), 0));
    ASSERT_TRUE(plain->isValid());
    EXPECT_EQ(plain->displayImage().size(), QSize(40, 30)) << "right after a turned one, unchanged";

    // Both mirror as well as turn, so 5 brings red to the top and 7 to the bottom. The comparison
    // can be exact because both files carry the same JPEG data and a half turn only moves pixels.
    const auto transposed = load(orientedJpeg(QStringLiteral("five.jpg"), 5));
    const auto transversed = load(orientedJpeg(QStringLiteral("seven.jpg"), 7));
    ASSERT_TRUE(transposed->isValid() && transversed->isValid());
    EXPECT_EQ(transposed->displayImage().size(), QSize(30, 40));
    EXPECT_EQ(transposed->displayImage().transformed(QTransform().rotate(180)), transversed->displayImage())
        << "5 and 7 differ by a half turn";
}

// Each case must end in an invalid holder with the right LoadProblem and a message, and must do so
// quickly.
TEST(ImageLoading, FilesNoReaderTakesLeaveTheHolderInvalidAndSayWhy)
{
    using Problem = TwSourceImage::LoadProblem;
    // The result of convert is not looked at here: on failure the bytes come back empty and the
    // size check below stops the test. That check also makes sure the cuts further down really
    // shorten the file.
    const QByteArray png16 = [] {
        const QString path = fixturePath(QStringLiteral("whole16.png"));
        convertWithImageMagick({"-size", "64x64", "gradient:red-blue", "-depth", "16", "PNG48:" + path});
        return readFileBytes(path);
    }();
    ASSERT_GT(png16.size(), 100);
    const QByteArray tiff16 = readFileBytes(
        writeTiff16(QStringLiteral("whole16.tif"), 8, 8, 3, QList<quint16>(8 * 8 * 3, 1234), true));
    ASSERT_GT(tiff16.size(), 100);
    const QString pipe = fixturePath(QStringLiteral("pipe.png"));
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that does not
    // look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PipeWriter unblocker(pipe); // lets a reader that opened the pipe go on, for a while
    // The link has an image's name but leads to a device whose data has no end; reading it whole
    // would not finish.
    const QString zero = fixturePath(QStringLiteral("zero.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));

    // The cut at 30 bytes falls in the CRC of IHDR, since signature, length, type and 13 data
    // bytes take 29. The TIFF cut at 12 keeps its 8-byte header but has no room for a directory.
    // The 20000 x 20000 headers would need 1.6 GB at four bytes a pixel.
    const struct {
        const char* name;
        QString path;
        Problem problem;
        QString why; // the start of the reader's own words, when they matter
    } cases[] = {
        {"text", writeFixture(QStringLiteral("notes.png"), "these are no pixels\n"), Problem::NotAnImage, {}},
        {"empty file", writeFixture(QStringLiteral("empty.tif"), {}), Problem::NotAnImage, {}},
        {"missing", fixturePath(QStringLiteral("missing.png")), Problem::NotFound, {}},
        {"named pipe", pipe, Problem::NotAFile, QStringLiteral("it is a named pipe")},
        {"link to /dev/zero", zero, Problem::NotAFile, QStringLiteral("it is a device")},
        {"folder", QDir::tempPath(), Problem::NotAFile, QStringLiteral("it is a folder")},
        {"PNG cut in its pixels", writeFixture(QStringLiteral("cut.png"), png16.left(png16.size() / 2)),
         Problem::Damaged, {}},
        {"PNG cut in its header", writeFixture(QStringLiteral("cut-header.png"), png16.left(30)), Problem::Damaged, {}},
        {"TIFF cut in its pixels", writeFixture(QStringLiteral("cut.tif"), tiff16.left(tiff16.size() / 3)),
         Problem::Damaged, {}},
        {"TIFF cut in its header", writeFixture(QStringLiteral("cut-header.tif"), tiff16.left(12)), Problem::Damaged,
         {}},
        {"PNG of 400 megapixels", writeFixture(QStringLiteral("huge.png"), pngHeaderOfSize(20000, 20000)),
         Problem::TooLarge, QStringLiteral("image too large")},
        {"TIFF of 400 megapixels", writeFixture(QStringLiteral("huge.tif"), tiffHeaderOfSize(20000, 20000)),
         Problem::TooLarge, QStringLiteral("image size 20000 x 20000 refused")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const auto image = load(c.path);
        // The clock takes in the whole load, so a reader waiting on the pipe or reading on from
        // the device is caught by this bound.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(image->isValid());
        EXPECT_FALSE(image->partlyRead());
        EXPECT_EQ(image->loadProblem(), c.problem) << image->loadError().toStdString();
        EXPECT_FALSE(image->loadError().isEmpty());
        EXPECT_TRUE(image->loadError().startsWith(c.why)) << image->loadError().toStdString();
        EXPECT_EQ(image->fileName(), c.path);
    }
    // An empty name is no failed load: the holder is invalid, yet it has neither a problem nor a
    // message.
    const auto unnamed = load(QString());
    EXPECT_FALSE(unnamed->isValid());
    EXPECT_TRUE(unnamed->loadError().isEmpty()) << "nothing to report";
    EXPECT_EQ(unnamed->loadProblem(), Problem::None);
}

// Three outcomes are told apart: a whole file is valid without a problem, a half one is valid but
// partly read and Damaged, and a stub is invalid and Damaged. A caller that asks only isValid()
// cannot tell the first two apart.
TEST(ImageLoading, AJpegCutShortKeepsWhatWasReadUnlessThatIsNothing)
{
    const CutJpeg jpeg;
    ASSERT_GT(jpeg.dataStart, 0);

    const auto whole = load(writeFixture(QStringLiteral("whole.jpg"), jpeg.bytes));
    ASSERT_TRUE(whole->isValid());
    EXPECT_FALSE(whole->partlyRead());
    EXPECT_EQ(whole->loadProblem(), TwSourceImage::LoadProblem::None);

    const auto half = load(writeFixture(QStringLiteral("half.jpg"), jpeg.half()));
    ASSERT_TRUE(half->isValid());
    EXPECT_TRUE(half->partlyRead());
    EXPECT_EQ(half->loadProblem(), TwSourceImage::LoadProblem::Damaged);
    // The image keeps its full size although the lower rows were not all in the file. The pixel is
    // compared with the whole file's decoding rather than the source picture, so JPEG loss does
    // not count.
    EXPECT_EQ(half->displayImage().size(), jpeg.picture.size());
    EXPECT_TRUE(near(half->displayImage().pixel(5, 5), whole->displayImage().pixel(5, 5))) << "the top was read";

    const auto stub = load(writeFixture(QStringLiteral("stub.jpg"), jpeg.cutAfter(18)));
    EXPECT_FALSE(stub->isValid());
    EXPECT_FALSE(stub->partlyRead());
    EXPECT_EQ(stub->loadProblem(), TwSourceImage::LoadProblem::Damaged);
}

// Host scale runs from 0 to 32768 and full scale from 0 to 65535.
TEST(ImageLoading, HostScalePixelsConvertIntoAFullScaleHolder)
{
    const QString path = fixturePath(QStringLiteral("target16.png"));
    ASSERT_TRUE(convertWithImageMagick({"-size", "2x1", "xc:black", "-depth", "16", "PNG48:" + path}));
    const auto target = load(path);
    ASSERT_TRUE(target->isValid());
    // Two pixels of four samples; the 16 passed below is the bytes of their single row, 2 x 4 x 2.
    // The 40000 lies above the host maximum on purpose.
    std::vector<quint16> host = {32768, 16384, 1, 40000, 0, 32767, 2, 32768};
    const auto source = TwSourceImage::overExternalHost16(
        {2, 1, reinterpret_cast<uchar*>(host.data()), 16}, QStringLiteral("handed over"));

    ASSERT_TRUE(target->convertPixelsFrom(*source));
    // The results are v * 65535 / 32768 rounded down: 16384 gives 32767, 1 gives 1 and 32767 gives
    // 65533. The 40000 is held at 65535 instead of wrapping.
    EXPECT_EQ(master(*target, 0, 0), (std::vector<int>{65535, 32767, 1, 65535}));
    EXPECT_EQ(master(*target, 1, 0), (std::vector<int>{0, 65533, 3, 65535}));
    EXPECT_TRUE(target->isDirty());
    // The conversion brings the source's name along with its pixels, and the target counts as
    // changed from then on.
    EXPECT_EQ(target->fileName(), QStringLiteral("handed over"));
    EXPECT_EQ(target->displayImage().pixel(0, 0), qRgba(0, 127, 255, 255));
    EXPECT_FALSE(target->convertPixelsFrom(*target)) << "only host scale to full scale";
}

// The limit is inclusive: the 4 x 4 images have 16 pixels, so 16 lets them in and 15 does not. The
// refusal must come from the header step, before pixels are asked for.
TEST(ImageLoading, ReadersRefuseImagesOverThePixelLimitBeforeAllocating)
{
    const QString png = fixturePath(QStringLiteral("limit.png"));
    ASSERT_TRUE(convertWithImageMagick({"-size", "4x4", "xc:red", "-depth", "16", "PNG48:" + png}));
    const QString tiff = writeTiff16(QStringLiteral("limit.tif"), 4, 4, 3, QList<quint16>(48, 7), false);
    for (const qint64 limit : {16, 15}) {
        // Opened anew in each round so that reading starts at the first byte, and declared before
        // the reader so that it is destroyed after it.
        QFile pngFile(png);
        ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
        TwPngReader pngReader(pngFile, limit);
        EXPECT_EQ(pngReader.readHeader(), limit == 16);
        QFile tiffFile(tiff);
        ASSERT_TRUE(tiffFile.open(QIODevice::ReadOnly));
        const TwTiffReader tiffReader(tiffFile, limit);
        EXPECT_EQ(tiffReader.isOpen(), limit == 16);
    }
}

TEST(ImageLoading, APngTextClaimingAGigabyteNeverBecomesABuffer)
{
    // A whole header, then a text chunk whose length claims a gigabyte and whose bytes end at once.
    const QByteArray whole = pngHeaderOfSize(2, 1);
    // Signature 8, IHDR's length, type and CRC 12, its data 13: the next chunk starts at byte 33.
    const qsizetype headerEnd = 8 + 12 + 13;
    QByteArray bytes = whole.left(headerEnd);
    {
        QDataStream out(&bytes, QIODevice::Append);
        // 1073741824 is still a length PNG allows, its limit being 2^31 - 1, so the number alone
        // does not give the chunk away. The block ends the stream before more bytes are appended
        // directly.
        out << quint32(1 << 30);
    }
    // The length is given because the text holds a zero byte: 4 for the type, 7 for the keyword, 1
    // for the zero and 11 for the words.
    bytes += QByteArrayView("tEXtComment\0a few words", 23);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));

    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    // The image itself has two pixels, so the failure comes from the text and not from the pixel
    // limit.
    TwPngReader reader(device, kTwMaxImagePixels);
    EXPECT_FALSE(reader.readHeader()) << "the file ends inside the text";
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak of the process, in kilobytes on Linux. The bound of 256 MB is a
    // quarter of the claimed gigabyte: wide enough for ordinary noise, far too small for a filled
    // buffer of that size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes more at the peak";
}
