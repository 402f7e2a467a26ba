// Cut-out files, read back by libpng and libtiff directly, by ImageMagick, and by the
// project's own loading.
#include "engine/api/LmEngine.h"
#include "io/CutoutWriter.h"
#include "io/TwPngWriter.h"
#include "io/TwSourceImage.h"
#include "io/TwTiffWriter.h"
#include "tests/io/FillingBuffer.h"
#include "tests/io/HolderFixtures.h"
#include "tests/io/ImageFixtures.h"
#include "tests/io/IndependentReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// Values are ints because a brace list of chars would reject 0xff as a narrowing conversion where
// char is signed; the cast in the loop keeps the low eight bits, so 0xff becomes one byte of all
// ones.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// Every sample of the file as ImageMagick flattens it on blue, at `depth` bits: what a person
// sees of the cut-out laid over a blue layer in another program.
QList<int> flattenedOnBlue(const QString& path, int depth)
{
    // ImageMagick composites the file on blue before it prints, so the alpha and the way the file
    // declares it are already worked into the colours. The txt: output has one line for each
    // pixel, with its samples in the first pair of brackets, such as (0,32767,65535,65535).
    const QString text = imageMagickOutput(QStringLiteral("convert"),
                                           {path, QStringLiteral("-background"), QStringLiteral("blue"),
                                            QStringLiteral("-flatten"), QStringLiteral("-depth"),
                                            QString::number(depth), QStringLiteral("txt:-")});
    QList<int> samples;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // With no opening bracket the next search starts at the last character, and the open < 0
        // test drops the line whatever that search finds.
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype close = line.indexOf(QLatin1Char(')'), open);
        // Skips the header line, which starts with #, and the empty piece that split leaves after
        // the final line break.
        if (line.startsWith(QLatin1Char('#')) || open < 0 || close < 0)
            continue;
        const QStringList values = line.mid(open + 1, close - open - 1).split(QLatin1Char(','));
        // A line with fewer than three values adds fewer samples instead of failing here, so a
        // caller must check the length of the list against three per pixel.
        for (qsizetype i = 0; i < 3 && i < values.size(); ++i) // the colour; the flattened alpha is opaque
            samples.append(values[i].toInt());
    }
    return samples;
}

} // namespace

// Both 16-bit layouts, full range and half range, lead to the same 16-bit encodings, as the scale
// is brought to full range before writing. The last three rows cover a layout that has no picture
// samples to save, a bare layout number and a format number beyond the two named ones; each must
// give Unsupported and not fall through to some writer.
TEST(CutoutWriterTest, EachLayoutAndFormatHasItsWriter)
{
    const struct {
        int layout;
        TwCutoutFormat format;
        TwCutoutEncoding encoding;
    } cases[] = {
        {LmFormatRgba8, CutoutPng, TwCutoutEncoding::Png8},
        {LmFormatRgba8, CutoutTiff, TwCutoutEncoding::Tiff8},
        {LmFormatRgba16, CutoutPng, TwCutoutEncoding::Png16},
        {LmFormatRgba16, CutoutTiff, TwCutoutEncoding::Tiff16},
        {LmFormatRgba16Half, CutoutPng, TwCutoutEncoding::Png16},
        {LmFormatRgba16Half, CutoutTiff, TwCutoutEncoding::Tiff16},
        {LmFormatStatus, CutoutPng, TwCutoutEncoding::Unsupported},
        {4, CutoutTiff, TwCutoutEncoding::Unsupported},
        {LmFormatRgba8, TwCutoutFormat(2), TwCutoutEncoding::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twCutoutEncoding(c.layout, c.format), c.encoding) << c.layout << " " << c.format;
}

// On the host scale 32768 is full, while the files use 65535. The pixel's blue and alpha of 32768
// must become 65535, and its green of 16384 comes to 32767.5, which is expected rounded down to
// 32767, or 0x7fff. Red is 0, so a file that kept blue first would start with ff ff and be caught.
TEST(CutoutWriterTest, HostScaleCutoutIsWrittenOnTheFullScaleRedFirst)
{
    QTemporaryDir folder;
    Pixels16 pixels(2, 1);
    const quint16 first[] = {32768, 16384, 0, 32768}; // B, G, R, A
    std::copy(std::begin(first), std::end(first), pixels.pixel(0, 0));
    const auto cutout = TwSourceImage::overExternalHost16(pixels.view(), QStringLiteral("cut-out"));
    ASSERT_TRUE(cutout->isValid());

    const QString png = folder.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(twSaveCutout(*cutout, png, CutoutPng).saved());
    // Only the first pixel is given values here, so the checks below look at the first eight
    // bytes: four samples of two bytes each.
    const PngFileContents pngFile = readPngDirectly(readFileBytes(png));
    ASSERT_TRUE(pngFile.read);
    EXPECT_EQ(pngFile.bitDepth, 16);
    EXPECT_EQ(pngFile.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(pngFile.interlace, PNG_INTERLACE_NONE);
    EXPECT_EQ(pngFile.chunks.first(), QStringLiteral("IHDR"));
    EXPECT_EQ(pngFile.chunks.last(), QStringLiteral("IEND"));
    // With IHDR first and IEND last, the count of IDAT chunks equals the total less two only when
    // nothing else lies between them. A single added chunk, say for gamma or resolution, would
    // break the equation.
    EXPECT_EQ(pngFile.chunks.filter(QStringLiteral("IDAT")).size(), pngFile.chunks.size() - 2) << "only the required chunks";
    EXPECT_EQ(pngFile.firstRow.left(8), bytes({0x00, 0x00, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff})) << "big-endian R, G, B, A";
    EXPECT_EQ(imageMagickPixel(png, 0, 0, 16), QStringLiteral("(0,32767,65535,65535)"));

    const QString tiff = folder.filePath(QStringLiteral("cut.tif"));
    ASSERT_TRUE(twSaveCutout(*cutout, tiff, CutoutTiff).saved());
    const TiffFileContents tiffFile = readTiffDirectly(tiff);
    ASSERT_TRUE(tiffFile.read);
    EXPECT_TRUE(tiffFile.littleEndian);
    // The same samples as in the PNG with the bytes of each swapped: green 0x7fff is stored as ff
    // 7f here and as 7f ff there.
    EXPECT_EQ(tiffFile.firstStrip.left(8), bytes({0x00, 0x00, 0xff, 0x7f, 0xff, 0xff, 0xff, 0xff}))
        << "little-endian R, G, B, A";
    EXPECT_EQ(imageMagickPixel(tiff, 0, 0, 16), QStringLiteral("(0,32767,65535,65535)"));

    // Scaling and the change to red first must therefore work on memory of their own. Writing in
    // place would leave red's 0 in this slot, where blue was.
    EXPECT_EQ(pixels.pixel(0, 0)[0], 32768) << "the plug-in's pixels are left as they were";
}

// Saves one image of each depth through the same call and expects the same directory, apart from
// the bits per sample. The tags are read through libtiff first and then as ImageMagick reports
// them, so that a tag which is present but understood differently elsewhere also shows.
TEST(CutoutWriterTest, TiffDirectoryHoldsTheTagsOfBothDepths)
{
    QTemporaryDir folder;
    Pixels8 pixels8(3, 2);
    const uchar bgra[] = {10, 20, 30, 128};
    std::copy(std::begin(bgra), std::end(bgra), pixels8.bytes.begin());
    const auto eightBit = TwSourceImage::overExternal8(pixels8.view(), QStringLiteral("eight"));
    const auto sixteenBit = variedSixteenBitImage(3, 2);
    for (const TwSourceImage* cutout : {eightBit.get(), sixteenBit.get()}) {
        // The depth comes from the image's layout and also goes into the file name, which keeps
        // the two files apart; cut8.tiff is read again after the loop.
        const int bits = cutout->layout() == LmFormatRgba8 ? 8 : 16;
        SCOPED_TRACE(bits);
        const QString path = folder.filePath(QStringLiteral("cut%1.tiff").arg(bits));
        ASSERT_TRUE(twSaveCutout(*cutout, path, CutoutTiff).saved());
        const TiffFileContents file = readTiffDirectly(path);
        ASSERT_TRUE(file.read);
        EXPECT_EQ(file.width, 3u);
        EXPECT_EQ(file.height, 2u);
        EXPECT_EQ(file.bitsPerSample, bits);
        EXPECT_EQ(file.samplesPerPixel, 4);
        EXPECT_EQ(file.photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(file.orientation, ORIENTATION_TOPLEFT);
        EXPECT_EQ(file.planarConfig, PLANARCONFIG_CONTIG);
        EXPECT_EQ(file.resolutionUnit, RESUNIT_NONE);
        EXPECT_EQ(file.compression, COMPRESSION_NONE);
        // Declares the fourth sample as alpha that has not been multiplied into the colours. Were
        // it declared as associated alpha, or left unspecified, other programs would blend soft
        // edges wrongly or ignore the transparency, though the samples themselves were right.
        EXPECT_EQ(file.extraSamples, QList<int>({EXTRASAMPLE_UNASSALPHA}));
        EXPECT_EQ(file.rowsPerStrip, file.defaultRowsPerStrip);

        const QString description = imageMagickOutput(QStringLiteral("identify"), {QStringLiteral("-verbose"), path});
        EXPECT_TRUE(description.contains(QStringLiteral("Compression: None"))) << description.toStdString();
        // These are parts of ImageMagick's own wording, matched anywhere in its text. A release
        // that words them differently would fail here with the file unchanged, so look at the
        // printed description first.
        for (const QString& line : {QStringLiteral("alpha: %1-bit").arg(bits), QStringLiteral("tiff:alpha: unassociated"),
                                    QStringLiteral("tiff:endian: lsb"), QStringLiteral("tiff:photometric: RGB")})
            EXPECT_TRUE(description.contains(line)) << line.toStdString();
    }
    // The first pixel went in as B, G, R, A = 10, 20, 30, 128, so red first gives 30, 20, 10, 128.
    // The directory checks in the loop say nothing about sample order.
    EXPECT_EQ(readTiffDirectly(folder.filePath(QStringLiteral("cut8.tiff"))).firstStrip.left(4), bytes({30, 20, 10, 128}));
}

// An alpha of 128 makes the difference visible: multiplied by it, the red of 30 would be stored as
// about 15. Finding 30, 20, 10 in the file shows that the colours were reordered but not
// multiplied.
TEST(CutoutWriterTest, EightBitPngHoldsTheStraightSamples)
{
    QTemporaryDir folder;
    Pixels8 pixels(2, 2, 255);
    const uchar bgra[] = {10, 20, 30, 128};
    std::copy(std::begin(bgra), std::end(bgra), pixels.bytes.begin());
    const auto cutout = TwSourceImage::overExternal8(pixels.view(), QStringLiteral("eight"));
    const QString path = folder.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(twSaveCutout(*cutout, path, CutoutPng).saved());
    const PngFileContents file = readPngDirectly(readFileBytes(path));
    ASSERT_TRUE(file.read);
    EXPECT_EQ(file.bitDepth, 8);
    EXPECT_EQ(file.firstRow.left(4), bytes({30, 20, 10, 128}));
    EXPECT_EQ(imageMagickPixel(path, 0, 0, 8), QStringLiteral("(30,20,10,128)"));
}

// Goes through the project's own loading as well as its writing, so both must agree on byte order,
// channel order and scale. A detour over the host scale could not pass for every value, since
// 65536 levels do not fit into the 32769 steps from 0 to 32768.
TEST(CutoutWriterTest, SixteenBitFilesLoadBackBitForBit)
{
    QTemporaryDir folder;
    const auto original = variedSixteenBitImage(37, 23);
    ASSERT_TRUE(original->isValid());
    ASSERT_EQ(original->layout(), LmFormatRgba16);
    for (const TwCutoutFormat format : {CutoutPng, CutoutTiff}) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(format == CutoutPng ? QStringLiteral("a.png") : QStringLiteral("a.tif"));
        ASSERT_TRUE(twSaveCutout(*original, path, format).saved());
        const auto loaded = TwSourceImage::fromFile(path);
        ASSERT_TRUE(loaded->isValid());
        // Comes before the comparison because a file loaded at a lower depth has no 16-bit master
        // to compare.
        ASSERT_EQ(loaded->kind(), TwSourceImage::Master16);
        EXPECT_TRUE(sameMaster16(*loaded, *original));
    }
}

// Tells two kinds of failure apart: NotOpened, when the target cannot be created, and NotWritten,
// when the image has nothing to save. The second must be found without leaving an empty file
// behind.
TEST(CutoutWriterTest, FailuresSayWhyAndWriteNothing)
{
    QTemporaryDir folder;
    // A plain file stands where the path needs a folder, so opening fails whatever rights the test
    // runs with. A read-only folder would not stop a test run as root.
    const QString notAFolder = writeFixture(QStringLiteral("plain file"), "x");
    const auto cutout = variedSixteenBitImage(2, 2);
    const TwSaveOutcome unopened = twSaveCutout(*cutout, notAFolder + QStringLiteral("/cut.png"), CutoutPng);
    EXPECT_EQ(unopened.status, TwSaveOutcome::NotOpened);
    EXPECT_FALSE(unopened.reason.isEmpty());

    // Loading from an empty path is the short way to an image that is not valid.
    const auto invalid = TwSourceImage::fromFile(QString());
    const QString path = folder.filePath(QStringLiteral("none.png"));
    EXPECT_EQ(twSaveCutout(*invalid, path, CutoutPng).status, TwSaveOutcome::NotWritten);
    EXPECT_FALSE(QFile::exists(path));
}

// Calls the two writers directly on a device in memory, since a real disk cannot be filled to an
// exact byte. Each case first measures the whole file, then repeats the write with less room, with
// exactly enough, and with depths that must be refused.
TEST(CutoutWriterTest, WritersReportADeviceThatFillsUpAndRefuseRowsTooShortForTheDepth)
{
    const auto sixteenBit = variedSixteenBitImage(13, 9);
    Pixels8 eightBit(13, 9, 77);
    using Writer = bool (*)(QIODevice&, const TwPixelView&, int, QString*);
    // A lambda without captures converts to the plain function pointer in Writer. The leading ::
    // is needed because the local variable has the function's name and would otherwise be the one
    // called.
    const Writer twWritePngRgba = [](QIODevice& device, const TwPixelView& pixels, int depth, QString* error) {
        return ::twWritePngRgba(device, pixels, depth, error);
    };
    const Writer twWriteTiffRgba = [](QIODevice& device, const TwPixelView& pixels, int depth, QString* error) {
        return ::twWriteTiffRgba(device, pixels, depth, error);
    };
    const struct {
        const char* name;
        Writer write;
        TwPixelView pixels;
        int depth;
    } cases[] = {
        {"8-bit PNG", twWritePngRgba, eightBit.view(), 8},
        {"16-bit PNG", twWritePngRgba, sixteenBit->view16(), 16},
        {"8-bit TIFF", twWriteTiffRgba, eightBit.view(), 8},
        {"16-bit TIFF", twWriteTiffRgba, sixteenBit->view16(), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillingBuffer unlimited(std::numeric_limits<qint64>::max());
        // The null error pointer here and in the exact-room write checks that a caller may leave
        // the message out when the write succeeds.
        ASSERT_TRUE(c.write(unlimited, c.pixels, c.depth, nullptr));
        const qint64 whole = unlimited.size();
        // No room fails at the first byte. Eight bytes hold just a PNG signature or a classic TIFF
        // header, so the failure comes right after it. Half fails among the later output, and one
        // byte short fails only for a writer that still checks its last writes, such as those made
        // while the file is being finished.
        for (const qint64 room : {qint64(0), qint64(8), whole / 2, whole - 1}) {
            FillingBuffer full(room);
            QString error;
            EXPECT_FALSE(c.write(full, c.pixels, c.depth, &error)) << room;
            EXPECT_FALSE(error.isEmpty()) << room;
        }
        FillingBuffer exact(whole);
        EXPECT_TRUE(c.write(exact, c.pixels, c.depth, nullptr));
        // Room equal to the size must be enough, as FillingBuffer refuses only a write that ends
        // beyond it. Equal bytes also show that nothing in the file changes from run to run, such
        // as a time of writing.
        EXPECT_EQ(exact.data(), unlimited.data());

        // A row of 13 RGBA pixels takes 52 bytes at 8 bits and 104 at 16, so reading an 8-bit view
        // at depth 16 would run past its rows. The 16-bit views are long enough for either depth
        // and are tried with 12 alone.
        QList<int> refusedDepths{12}; // no such depth
        if (c.depth == 8)
            refusedDepths.append(16); // rows too short for it
        for (const int depth : refusedDepths) {
            QString error;
            FillingBuffer device(whole);
            EXPECT_FALSE(c.write(device, c.pixels, depth, &error)) << depth;
            EXPECT_FALSE(error.isEmpty());
            // The refusal has to come before the image library touches the device, because
            // starting a file already puts out its signature or header.
            EXPECT_EQ(device.size(), 0) << "nothing written";
        }
    }
}

// Compares the two formats with each other instead of with computed colours, so no blending
// formula is needed here. The first pixel shows what is at stake: red 205 at alpha 55 over blue
// gives about 44, but a reader that took the colours as already multiplied would leave it near
// 205.
TEST(CutoutWriterTest, SoftEdgesOfTiffAndPngLookAlikeOverAnotherLayer)
{
    // R, G, B, A of a cut-out's soft edge: unmixed colours under every level of alpha.
    const int edge[][4] = {{205, 96, 10, 55}, {250, 240, 230, 128}, {12, 200, 90, 200}, {255, 0, 0, 1},
                           {0, 0, 0, 0},      {40, 80, 120, 255},   {180, 30, 220, 17}, {90, 90, 90, 240}};
    const int count = int(std::size(edge));
    Pixels8 pixels8(count, 1);
    QList<quint16> samples16;
    for (int i = 0; i < count; ++i) {
        const int* p = edge[i];
        // The table is red first and the 8-bit view blue first, so red and blue change places. The
        // 16-bit samples below keep the table's order, as they go into a TIFF.
        const uchar bgra[] = {uchar(p[2]), uchar(p[1]), uchar(p[0]), uchar(p[3])};
        std::copy(std::begin(bgra), std::end(bgra), pixels8.bytes.begin() + 4 * i);
        for (int c = 0; c < 4; ++c)
            samples16.append(quint16(p[c] * 257 + (p[c] % 7) * 13)); // both bytes in play
    }
    const auto eightBit = TwSourceImage::overExternal8(pixels8.view(), QStringLiteral("eight"));
    const auto sixteenBit =
        TwSourceImage::fromFile(writeTiff16(QStringLiteral("soft-edge16.tif"), count, 1, 4, samples16, false));
    // The loop takes the depth from the layout. Had the loading reduced this image to 8 bits, both
    // passes would use the same names and depth, and the 16-bit writers would go untested.
    ASSERT_EQ(sixteenBit->layout(), LmFormatRgba16);

    QTemporaryDir folder;
    for (const TwSourceImage* cutout : {eightBit.get(), sixteenBit.get()}) {
        const int depth = cutout->layout() == LmFormatRgba8 ? 8 : 16;
        SCOPED_TRACE(depth);
        const QString png = folder.filePath(QStringLiteral("edge%1.png").arg(depth));
        const QString tiff = folder.filePath(QStringLiteral("edge%1.tiff").arg(depth));
        ASSERT_TRUE(twSaveCutout(*cutout, png, CutoutPng).saved());
        ASSERT_TRUE(twSaveCutout(*cutout, tiff, CutoutTiff).saved());
        const QList<int> overPng = flattenedOnBlue(png, depth);
        const QList<int> overTiff = flattenedOnBlue(tiff, depth);
        // Eight pixels of three colours make 24 samples. Without this check two outputs that could
        // not be parsed would both be empty and pass as alike.
        ASSERT_EQ(overPng.size(), count * 3);
        ASSERT_EQ(overTiff.size(), overPng.size());
        // One step of difference is allowed for rounding while blending; at 16 bits that is one
        // step in 65535. Samples lie three to a pixel, so index 7 is reported as pixel 2, sample
        // 1.
        for (int i = 0; i < overPng.size(); ++i)
            EXPECT_LE(std::abs(overTiff[i] - overPng[i]), 1)
                << "pixel " << i / 3 << " sample " << i % 3 << ": TIFF " << overTiff[i] << ", PNG " << overPng[i];
    }
}

// The path already holds a file when the write is stopped, and that file must keep its bytes. So
// the new content may not go to the path itself until it is complete.
TEST(CutoutWriterTest, AWriteStoppedPartWayLeavesTheFileThereBefore)
{
    const auto cutout = variedSixteenBitImage(16, 64);
    for (const TwCutoutFormat format : {CutoutPng, CutoutTiff}) {
        SCOPED_TRACE(format);
        // A new folder for each format lets the listing below expect exactly one name.
        QTemporaryDir folder;
        const QString path = folder.filePath(format == CutoutPng ? QStringLiteral("cut.png") : QStringLiteral("cut.tif"));
        const QByteArray before = QByteArrayLiteral("the file there before");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        QList<int> reported;
        // The callback's answer decides whether the write goes on: true below 50 percent, false
        // from there. If the first false is obeyed, it belongs to the last percentage reported,
        // which is what the checks on reported.last() rest on.
        const TwSaveOutcome outcome = twSaveCutout(*cutout, path, format, [&](int percent) {
            reported.append(percent);
            return percent < 50;
        });
        EXPECT_FALSE(outcome.saved());
        EXPECT_EQ(readFileBytes(path), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()})
            << "no part of the new file is left";
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_GE(reported.last(), 50);
        EXPECT_LT(reported.last(), 100) << "the write stopped where it was asked to";
        // A set drops repeats, so the sizes match only when no percentage was reported twice.
        EXPECT_EQ(reported.size(), QSet<int>(reported.begin(), reported.end()).size()) << "each percentage once";
    }
}
