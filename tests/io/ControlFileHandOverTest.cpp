/*
 * Runs PluginHandOver through its control-file route: takeControlFileImages reads an input PNG
 * into a source and a result image and fixes the output path, and writeBack then writes the result
 * image there. ImageMagick makes most of the inputs and decodes the outputs, so the PNG code under
 * test is not checked against itself. The failure tests look at three places: the return values,
 * the session log and what is left in a temporary folder. Taking the images has to come first,
 * since writeBack fails without them.
 */
#include "io/PluginHandOver.h"
#include "io/TwSourceImage.h"
#include "support/PipeWriter.h"
#include "support/SessionLogCapture.h"
#include "tests/io/ImageFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>

namespace {

// ImageMagick's answer for a file (identify -format), read independently of our code.
QString identify(const QString& format, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), format, path});
    // If the tool is missing or runs past a minute, the output is empty or partial and the
    // caller's comparison fails, so the result of the wait is not checked here.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A file's pixels as 8-bit R, G, B, A, decoded by ImageMagick.
QByteArray rgbaBytes(const QString& path)
{
    QProcess process;
    // The name "-" sends the raw samples to standard output, so no second file is needed.
    process.start(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Copies whole rows, with whatever padding bytesPerRow includes, so a comparison with packed
// pixels holds only where rows have none. A row of 5 pixels is expected as exactly 20 bytes.
QByteArray memoryBytes(const TwPixelView& view)
{
    return QByteArray(reinterpret_cast<const char*>(view.pixels), qsizetype(view.bytesPerRow) * view.height);
}

// A PNG made by ImageMagick from raw samples given most significant byte first.
QString pngFromRaw(const QString& name, const QString& size, const QString& rawFormat, int depth, int colourType,
                   const QByteArray& raw)
{
    const QString rawPath = writeFixture(name + QStringLiteral(".raw"), raw);
    // Colour type and bit depth are forced because ImageMagick otherwise picks what suits the
    // pixels, and could store a grey-looking RGB image as grey. The %1 in the last argument is
    // left unfilled here, unlike those in the two defines.
    return makeWithImageMagick(name, {QStringLiteral("-size"), size, QStringLiteral("-depth"), QString::number(depth),
                                      QStringLiteral("-endian"), QStringLiteral("MSB"), rawFormat + ':' + rawPath,
                                      QStringLiteral("-define"), QStringLiteral("png:color-type=%1").arg(colourType),
                                      QStringLiteral("-define"), QStringLiteral("png:bit-depth=%1").arg(depth),
                                      QStringLiteral("PNG:%1")});
}

} // namespace

TEST(ControlFileHandOver, InputPngsBecomeEightBitBgraCopies)
{
    struct Case {
        const char* what;
        QString path;
        QByteArray memory; // the source copy, B, G, R, A
    };
    // Rounding is v / 257 to the nearest, not the high byte: 33024 is 0x8100, whose high byte is
    // 129, yet 128 is expected. In the RGBA case 0x7fff is 32767, which gives 127.5 less a trace
    // and so 127. Images without alpha get 0xff, and grey is repeated in B, G and R.
    const Case cases[] = {
        // 16-bit samples round to the nearest byte: 128 is 0, 129 is 1, 33024 is 128.
        {"16-bit grey",
         pngFromRaw("grey16.png", "5x1", "gray", 16, 0, QByteArray("\x00\x00\x00\x80\x00\x81\x81\x00\xff\xff", 10)),
         QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff\x01\x01\x01\xff\x80\x80\x80\xff\xff\xff\xff\xff", 20)},
        {"8-bit RGB", pngFromRaw("rgb8.png", "2x1", "rgb", 8, 2, QByteArray("\x0a\x14\x1e\x01\x02\x03", 6)),
         QByteArray("\x1e\x14\x0a\xff\x03\x02\x01\xff", 8)},
        {"16-bit RGBA", pngFromRaw("rgba16.png", "1x1", "rgba", 16, 6, QByteArray("\x01\x00\x02\x00\x03\x00\x7f\xff", 8)),
         QByteArray("\x03\x02\x01\x7f", 4)},
        {"8-bit grey and alpha", pngFromRaw("greyalpha8.png", "1x1", "graya", 8, 4, QByteArray("\x40\x80", 2)),
         QByteArray("\x40\x40\x40\x80", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.isEmpty());
        PluginHandOver handOver;
        ASSERT_TRUE(handOver.takeControlFileImages(c.path, fixturePath("out.png"))) << handOver.error().toStdString();
        EXPECT_EQ(memoryBytes(handOver.sourceImage()->view8()), c.memory);
        // The result image starts with the same pixels as the source, so a write-back without
        // edits gives the input picture.
        EXPECT_EQ(memoryBytes(handOver.resultImage()->view8()), c.memory);
        EXPECT_EQ(handOver.sourceImage()->fileName(), c.path);
        EXPECT_EQ(handOver.resultImage()->fileName(), fixturePath("out.png"));
    }
}

TEST(ControlFileHandOver, TheResultIsWrittenAsAnEightBitRgbaPng)
{
    const QString input =
        pngFromRaw("grey16-in.png", "2x1", "gray", 16, 0, QByteArray("\x00\x81\xff\xff", 4));
    QTemporaryDir folder;
    const QString output = folder.filePath("result.png");
    PluginHandOver handOver;
    ASSERT_TRUE(handOver.takeControlFileImages(input, output));
    // At 4 bytes a pixel, the second pixel starts at 4 and its alpha is at 4 + 3 = 7. Only the
    // result image is changed, so finding 0x40 in the file proves that writeBack does not write
    // the source.
    handOver.resultImage()->view8().pixels[7] = 0x40; // alpha of the second pixel, as a cut-out would
    ASSERT_TRUE(handOver.writeBack()) << handOver.error().toStdString();

    // Colour type 6 is RGBA in the PNG format. The file gets it at depth 8 although the input was
    // 16-bit grey.
    EXPECT_EQ(identify("%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig] %wx%h", output), "6 8 2x1");
    // The second pixel keeps its full white beside alpha 0x40, so colours are stored without being
    // multiplied by alpha.
    EXPECT_EQ(rgbaBytes(output), QByteArray("\x01\x01\x01\xff\xff\xff\xff\x40", 8));
    // Hidden files are listed too, so a temporary file left beside the result would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"result.png"});
}

TEST(ControlFileHandOver, ALinkAtTheOutputIsReplacedNotFollowed)
{
    const QString input = pngFromRaw("rgb8-link.png", "1x1", "rgb", 8, 2, QByteArray("\x01\x02\x03", 3));
    QTemporaryDir folder;
    const QString elsewhere = folder.filePath("precious.txt");
    QFile precious(elsewhere);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString output = folder.filePath("out.png");
    // The link sits at the output path and points to the text file; writing through it would
    // destroy that text.
    ASSERT_TRUE(QFile::link(elsewhere, output));

    PluginHandOver handOver;
    ASSERT_TRUE(handOver.takeControlFileImages(input, output));
    ASSERT_TRUE(handOver.writeBack());

    EXPECT_FALSE(QFileInfo(output).isSymLink());
    EXPECT_EQ(rgbaBytes(output), QByteArray("\x01\x02\x03\xff", 4));
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), "keep me");
}

TEST(ControlFileHandOver, AResultReplacingAFileKeepsItsPermissionsAndANewOneGetsTheUsual)
{
    const QString input = pngFromRaw("rgb8-mode.png", "1x1", "rgb", 8, 2, QByteArray("\x01\x02\x03", 3));
    QTemporaryDir folder;
    const auto modeOf = [](const QString& path) {
        // The mask drops the file type bits and keeps the permissions with the set-id and sticky
        // bits. A failed stat gives 0, which matches neither expected mode.
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    const QString shared = folder.filePath("shared.png");
    QFile old(shared);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Set explicitly because creation is subject to the umask. Under a umask of 0022 a new file
    // would get 0644, so finding 0664 afterwards shows that the old mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0664), 0);
    // The umask can only be read by setting it, so the old value is put back at once. With 0022
    // the new file is expected to have 0666 & ~0022 = 0644.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    for (const auto& [output, mode] : {std::pair{shared, 0664u}, std::pair{folder.filePath("new.png"), 0666u & ~mask}}) {
        SCOPED_TRACE(output.toStdString());
        PluginHandOver handOver;
        ASSERT_TRUE(handOver.takeControlFileImages(input, output));
        ASSERT_TRUE(handOver.writeBack());
        EXPECT_EQ(rgbaBytes(output), QByteArray("\x01\x02\x03\xff", 4));
        EXPECT_EQ(modeOf(output), mode);
    }
}

TEST(ControlFileHandOver, TheOutputPathIsTheOneGivenAtStartUp)
{
    const QString input = pngFromRaw("rgb8-fixed.png", "1x1", "rgb", 8, 2, QByteArray("\x04\x05\x06", 3));
    QTemporaryDir folder;
    PluginHandOver handOver;
    ASSERT_TRUE(handOver.takeControlFileImages(input, folder.filePath("first.png")));
    // A second control file arriving later cannot redirect the result.
    EXPECT_FALSE(handOver.takeControlFileImages(input, folder.filePath("second.png")));
    // The refused second call leaves the images and the path of the first in place, so the
    // write-back still succeeds.
    ASSERT_TRUE(handOver.writeBack());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("first.png")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("second.png")));
}

TEST(ControlFileHandOver, UnreadableInputsTakeNothingAndWriteNothing)
{
    // Two colours written as PNG8 give a valid PNG that is palette-based, a kind this route
    // refuses.
    const QString palette = makeWithImageMagick("palette.png", {"xc:red", "xc:blue", "+append", "PNG8:%1"});
    const QString emptyFile = writeFixture("empty.png", {});
    const QString notPng = writeFixture("text.png", "not a picture");
    QTemporaryDir folder;
    const QString output = folder.filePath("out.png");
    const QString pipe = folder.filePath("pipe.png");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
    // that skipped the file type check could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PipeWriter unblocker(pipe); // lets a reader that opened the pipe go on, for a while
    for (const QString& input : {palette, emptyFile, notPng, fixturePath("missing.png"), pipe}) {
        SCOPED_TRACE(input.toStdString());
        SessionLogCapture log;
        PluginHandOver handOver;
        EXPECT_FALSE(handOver.takeControlFileImages(input, output));
        EXPECT_EQ(handOver.sourceImage(), nullptr);
        EXPECT_EQ(handOver.resultImage(), nullptr);
        EXPECT_FALSE(handOver.writeBack());
        EXPECT_TRUE(log.text().contains("Image hand-over failed: "));
        // The pipe message must appear for the pipe and for no other input, hence the comparison
        // of two conditions.
        EXPECT_EQ(log.text().contains("it is a named pipe, not a regular file"), input == pipe) << log.text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

TEST(ControlFileHandOver, AnOutputThatCannotBeWrittenIsKnownAtStartUp)
{
    const QString input = pngFromRaw("rgb8-problem.png", "1x1", "rgb", 8, 2, QByteArray("\x04\x05\x06", 3));
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken"));
    // The link's target is never created, so a check that followed the link would find no file
    // there.
    ASSERT_TRUE(QFile::link(folder.filePath("elsewhere.png"), folder.filePath("link.png")));
    const struct {
        const char* output;
        bool problem;
    } cases[] = {
        {"out.png", false},
        {"link.png", false}, // replaced, not followed
        {"", true},          // what the control file reader leaves of a refused name
        {"taken", true},
        {"missing-folder/out.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        PluginHandOver handOver;
        // An unusable output does not stop the images from being taken; it is reported separately,
        // before any write-back is tried.
        ASSERT_TRUE(handOver.takeControlFileImages(input, folder.filePath(c.output)));
        EXPECT_EQ(!handOver.handBackProblem().isEmpty(), c.problem) << handOver.handBackProblem().toStdString();
    }
}

TEST(ControlFileHandOver, AnOutputThatCannotBeWrittenLeavesNothingBehind)
{
    const QString input = pngFromRaw("rgb8-nowrite.png", "1x1", "rgb", 8, 2, QByteArray("\x04\x05\x06", 3));
    QTemporaryDir folder;
    const QString output = folder.filePath("missing-folder/out.png");
    PluginHandOver handOver;
    ASSERT_TRUE(handOver.takeControlFileImages(input, output));
    // The capture starts after the images are taken, so the message found below comes from
    // writeBack.
    SessionLogCapture log;
    EXPECT_FALSE(handOver.writeBack());
    EXPECT_TRUE(log.text().contains("Handing the result back failed: "));
    // An empty listing shows that the missing folder was not created and that no partial file
    // stayed behind. Without NoDotAndDotDot the entries "." and ".." would make it non-empty.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
