// The plug-in's runs of the program, end to end: the host makes its files, starts the
// program with a stand-in window that takes the images, cuts out and leaves, and reads
// what comes back.
#include "tests/io/HandOverFixtures.h"
#include "tests/program/FakeHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The switch comes first and the values follow in the order given, each as an argument of its own.
// The program tells this mode by the exact switch and the number of arguments, so nothing may be
// added here.
QStringList sharedFilesCommandLine(const QList<QByteArray>& values)
{
    QStringList arguments{QStringLiteral("--gp")};
    for (const QByteArray& value : values)
        arguments << QString::fromLatin1(value);
    return arguments;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// An image file's pixels as ImageMagick reads them: "<depth> <channels> <width>x<height>"
// and the pixels as 8-bit RGBA.
struct PngSeenByImageMagick {
    QString format;
    QByteArray rgba;
};

// Reads a file with a decoder other than Qt's, so that a mistake shared by Qt's writer and reader
// cannot hide. The first command tells how the pixels are stored, the second gives them converted
// to 8 bits. If a tool cannot be started its output is empty and the caller's comparison fails.
PngSeenByImageMagick readWithImageMagick(const QString& path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%z %[channels] %wx%h"), path});
    identify.waitForFinished();
    QProcess convert;
    convert.start(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    convert.waitForFinished();
    return {QString::fromUtf8(identify.readAllStandardOutput()).trimmed(), convert.readAllStandardOutput()};
}

} // namespace

// The cut-out sets the first pixel's alpha to 0, which turns 1,2,3,4 into 1,2,3,0. Only
// disposition 0 lets that reach the result file; with 1 or 2 the file must keep its old bytes
// although the window did cut out. The second case shows that keeping without a cut-out gives back
// the same bytes.
TEST(HandOverRun, EightBitImagesGoBackAsTheWindowLeftThemOnlyWhenKept)
{
    const QByteArray source = bytes({10, 20, 30, 255, 40, 50, 60, 255});
    const QByteArray result = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    const struct {
        const char* what;
        const char* cutOut;
        const char* disposition;
        QByteArray expected;
    } cases[] = {
        {"cut out and kept", "1", "0", bytes({1, 2, 3, 0, 5, 6, 7, 8})},
        {"kept without a new cut-out", "0", "0", result},
        {"discarded", "1", "1", result},
        {"nothing to hand back", "1", "2", result},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        // Both files must stay open until the run has ended, because the command line carries
        // nothing but their descriptor numbers.
        MemoryFile sourceFile(source);
        MemoryFile resultFile(result);
        host.set("STANDIN_CUTOUT", c.cutOut);
        host.set("STANDIN_DISPOSITION", c.disposition);
        const auto run = host.run(sharedFilesCommandLine(
            handOverValues(resultFile.descriptor(), sourceFile.descriptor(), 2, 1, 8, "little", "layer")));

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.report.value("mode"), "2");
        EXPECT_EQ(run.report.value("runMode"), "2");
        // Memory order B, G, R, A.
        EXPECT_EQ(run.report.value("source"), "2x1x8 30,20,10,255");
        // The alpha is 4 here even in the cases that cut out, so the report shows the result as it
        // was received, before the window changes it.
        EXPECT_EQ(run.report.value("result"), "2x1x8 3,2,1,4");
        EXPECT_EQ(resultFile.content(), c.expected);
        EXPECT_EQ(sourceFile.content(), source);
    }
}

// Only the exact word "little" leaves the samples as they are; "Little" with a capital is swapped
// just like "big". The colours have two different bytes, so a missed swap shows: 0x0102 is 258,
// but 513 with its bytes exchanged. The report lists blue first, hence 1286,772,258 for 0x0506,
// 0x0304, 0x0102.
TEST(HandOverRun, SixteenBitValuesAreSwappedBothWaysUnlessLittle)
{
    // R, G, B, A of two pixels; 32768 is full intensity.
    const QList<quint16> sourceValues{0x0102, 0x0304, 0x0506, 0x8000, 7, 8, 9, 0x8000};
    const QList<quint16> resultValues{100, 200, 300, 0x8000, 400, 500, 600, 0x7000};
    QList<quint16> cutValues = resultValues;
    // Index 3 is the alpha of the first pixel, the one sample the cut-out changes. The second
    // pixel's partial alpha of 0x7000 must come back untouched.
    cutValues[3] = 0;
    const struct {
        const char* byteOrder;
        bool swapped;
    } cases[] = {{"little", false}, {"Little", true}, {"big", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byteOrder);
        FakeHost host;
        MemoryFile sourceFile(samples16(sourceValues, c.swapped));
        MemoryFile resultFile(samples16(resultValues, c.swapped));
        host.set("STANDIN_CUTOUT", "1");
        const auto run = host.run(sharedFilesCommandLine(
            handOverValues(resultFile.descriptor(), sourceFile.descriptor(), 2, 1, 16, c.byteOrder, "layer")));

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.report.value("source"), "2x1x16 1286,772,258,32768");
        EXPECT_EQ(run.report.value("result"), "2x1x16 300,200,100,32768");
        // The expected samples are put in the same byte order as the input, so this fails if the
        // program swaps while reading but not while writing back.
        EXPECT_EQ(resultFile.content(), samples16(cutValues, c.swapped));
        EXPECT_EQ(sourceFile.content(), samples16(sourceValues, c.swapped));
    }
}

// Refused values do not end the program: it still runs in mode 2 and leaves with 0, but without a
// source image. A cut-out is asked for in each case, to prove that the window's work cannot reach
// the result file after a refusal.
TEST(HandOverRun, RefusedValuesGiveAnEmptyDocumentAndNoWriteBack)
{
    const QByteArray pixels = bytes({10, 20, 30, 255, 40, 50, 60, 255});
    const struct {
        const char* what;
        const char* width;
        const char* height;
        const char* bits;
        bool badDescriptor;
        bool shortFile;
    } cases[] = {
        {"zero width", "0", "1", "8", false, false},
        {"huge size", "4000000000", "1", "8", false, false},
        {"file shorter than the image", "2", "1", "8", false, true},
        {"descriptor not open", "2", "1", "8", true, false},
        {"12 bits", "2", "1", "12", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        // Two pixels of four 8-bit channels need 8 bytes, so a file of 5 ends within the second
        // pixel.
        MemoryFile sourceFile(c.shortFile ? pixels.left(5) : pixels);
        MemoryFile resultFile(pixels);
        host.set("STANDIN_CUTOUT", "1");
        // Only the result's descriptor is bad, yet the source is expected to be missing too: the
        // two images are taken together or not at all. A result that is open but read-only is
        // treated differently, as a later test shows.
        const QString resultDescriptor = c.badDescriptor ? "987" : QString::number(resultFile.descriptor());
        const auto run = host.run({"--gp", resultDescriptor, QString::number(sourceFile.descriptor()), c.width,
                                   c.height, c.bits, "little", "layer"});

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.report.value("mode"), "2");
        EXPECT_EQ(run.report.value("source"), "none");
        EXPECT_TRUE(run.log.contains("Image hand-over failed: ")) << run.log.toStdString();
        EXPECT_EQ(resultFile.content(), pixels);
    }
}

// Mode 2 needs the exact switch and all of its values. A different case, a longer word or a
// missing value gives mode 0, the stand-alone start, with exit code 0 and no error. The cases
// share the two memory files because no case cuts out or looks at their contents.
TEST(HandOverRun, LaunchModeFollowsTheCommandLineExactly)
{
    MemoryFile sourceFile(bytes({10, 20, 30, 255}));
    MemoryFile resultFile(bytes({10, 20, 30, 255}));
    QStringList eight = sharedFilesCommandLine(
        handOverValues(resultFile.descriptor(), sourceFile.descriptor(), 1, 1, 8, "little", "layer"));
    QStringList wrongCase = eight;
    wrongCase[0] = "--GP";
    QStringList longer = eight;
    longer[0] = "--gpx";
    // The switch counts as one of the eight arguments, so taking off the last leaves the switch
    // and six values.
    QStringList sevenValues = eight;
    sevenValues.removeLast();
    const struct {
        const char* what;
        QStringList arguments;
        const char* mode;
    } cases[] = {
        {"shared files", eight, "2"},
        {"first argument in capitals", wrongCase, "0"},
        {"first argument longer", longer, "0"},
        {"one value missing", sevenValues, "0"},
        {"a file to open", {"photo.png"}, "0"},
        {"control file without its path", {"--xmlgp"}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        const auto run = host.run(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.report.value("mode"), c.mode);
        EXPECT_EQ(run.report.value("runMode"), c.mode);
        // Stand-alone, the window finds the arguments after the program as they were given.
        if (QLatin1String(c.mode) == QLatin1String("0")) {
            // The report joins the arguments with '|', so the switch must still be among them: a
            // start that is not a hand-over may not swallow it.
            EXPECT_EQ(run.report.value("arguments"), c.arguments.join('|'));
        }
    }
}

TEST(HandOverRun, ControlFileImageComesBackAsEightBitRgbaPng)
{
    FakeHost host;
    // 16-bit grey: (v + 128) / 257 gives 0, 1 and 128.
    QImage grey(3, 1, QImage::Format_Grayscale16);
    // The values sit at the edges of the rounding: 256 / 257 is 0, 257 / 257 is 1 and 33152 / 257
    // is 128. Simply taking the high byte would give 0, 0 and 129, so this tells the two
    // conversions apart.
    const quint16 values[] = {128, 129, 33024};
    for (int x = 0; x < 3; ++x)
        reinterpret_cast<quint16*>(grey.scanLine(0))[x] = values[x];
    ASSERT_TRUE(grey.save(host.path("in.png")));
    // Makes sure the input really was stored with 16 bits and one channel; otherwise the
    // conversion would not be tested at all.
    ASSERT_EQ(readWithImageMagick(host.path("in.png")).format, "16 gray 3x1");
    ASSERT_TRUE(writeFile(host.path("job.twpx"), controlFile("in.png", "out.png")));
    host.set("STANDIN_CUTOUT", "1");

    const auto run = host.run({"--xmlgp", host.path("job.twpx")});

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.value("mode"), "3");
    EXPECT_EQ(run.report.value("source"), "3x1x8 0,0,0,255");
    const PngSeenByImageMagick written = readWithImageMagick(host.path("out.png"));
    EXPECT_EQ(written.format, "8 srgba 3x1");
    // The first pixel has alpha 0 from the cut-out, while the others stay opaque. Each grey value
    // is repeated in red, green and blue.
    EXPECT_EQ(written.rgba, bytes({0, 0, 0, 0, 1, 1, 1, 255, 128, 128, 128, 255}));
    EXPECT_EQ(readWithImageMagick(host.path("in.png")).format, "16 gray 3x1");
}

// The output path is settled by the control file that started the run. The cases check that the
// discarded result is not written, that a link at the output is replaced and not followed, that a
// control file opened later does not move the output, and that a folder in the way gives exit code
// 12.
TEST(HandOverRun, ControlFileResultIsWrittenOnlyWhereAndWhenItBelongs)
{
    enum AtOutput { Nothing, LinkToAnotherFile, Folder };
    const struct {
        const char* what;
        const char* disposition;
        AtOutput atOutput;
        const char* laterControlFile; // opened from the desktop while the window is shown
        int exitCode;
        bool written;
    } cases[] = {
        {"kept", "0", Nothing, nullptr, 0, true},
        {"discarded", "1", Nothing, nullptr, 0, false},
        {"a link at the output", "0", LinkToAnotherFile, nullptr, 0, true},
        {"a later control file naming another output", "0", Nothing, "later.twpx", 0, true},
        {"a folder at the output: not handed back", "0", Folder, nullptr, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        QImage input(2, 2, QImage::Format_RGBA8888);
        input.fill(QColor(10, 20, 30));
        ASSERT_TRUE(input.save(host.path("in.png")));
        ASSERT_TRUE(writeFile(host.path("job.twpx"), controlFile("in.png", "out.png")));
        ASSERT_TRUE(writeFile(host.path("later.twpx"), controlFile("in.png", "elsewhere.png")));
        ASSERT_TRUE(writeFile(host.path("victim.txt"), "keep me"));
        if (c.atOutput == LinkToAnotherFile) {
            // The link stays within the job's folder, which is why this run succeeds; a link that
            // leads out of the folder is refused in the next test.
            ASSERT_TRUE(QFile::link(host.path("victim.txt"), host.path("out.png")));
        } else if (c.atOutput == Folder) {
            ASSERT_TRUE(QDir().mkpath(host.path("out.png")));
        }
        if (c.laterControlFile) {
            host.set("STANDIN_OPEN", host.path(c.laterControlFile));
        }
        host.set("STANDIN_DISPOSITION", c.disposition);

        const auto run = host.run({"--xmlgp", host.path("job.twpx")});

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.log.toStdString();
        EXPECT_EQ(readFile(host.path("victim.txt")), "keep me");
        EXPECT_FALSE(QFile::exists(host.path("elsewhere.png")));
        const QFileInfo output(host.path("out.png"));
        if (c.written) {
            // A write through the link would leave it in place and overwrite victim.txt, so both
            // this check and the one on the text are needed.
            EXPECT_FALSE(output.isSymLink());
            EXPECT_EQ(readWithImageMagick(output.filePath()).format, "8 srgba 2x2");
        } else {
            // The folder case leaves the folder where it was, and the discarded case leaves
            // nothing, so either state is accepted here.
            EXPECT_TRUE(!output.exists() || output.isDir());
        }
    }
}

// The user is told before starting work that the result cannot go back, and again when handing it
// back fails. The source is still loaded in between, and the run ends with exit code 12.
TEST(HandOverRun, AResultThatCannotGoBackIsSaidAtTheStartAndAtTheEnd)
{
    // The stand-in window has no dialogs of its own: the boxes go to the session log.
    const QString atStart = "The cut-out cannot be handed back to the image editor: ";
    const QString atEnd = "The cut-out could not be handed back to the image editor: ";
    const QByteArray pixels = bytes({10, 20, 30, 255, 40, 50, 60, 255});
    {
        SCOPED_TRACE("a result file open only for reading");
        FakeHost host;
        MemoryFile sourceFile(pixels);
        MemoryFile resultFile(pixels);
        host.set("STANDIN_CUTOUT", "1");
        const auto run = host.run(sharedFilesCommandLine(
            handOverValues(resultFile.readOnlyDescriptor(), sourceFile.descriptor(), 2, 1, 8, "little", "layer")));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 12);
        EXPECT_EQ(run.report.value("source"), "2x1x8 30,20,10,255") << "the work can still be done";
        EXPECT_TRUE(run.log.contains(atStart + "result: descriptor ")) << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(atEnd + "result: descriptor "));
        // indexOf gives -1 for a text that is not there, so this order proves something only
        // together with the check above that the first message was logged.
        EXPECT_LT(run.log.indexOf(atStart), run.log.indexOf("Handing the result back failed"));
        EXPECT_EQ(resultFile.content(), pixels);
    }
    {
        SCOPED_TRACE("an output linked out of the job's folder");
        FakeHost host;
        // A temporary folder of its own, because everything under host.path() would count as
        // inside the job's folder.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(writeFile(elsewhere.filePath("victim.png"), "keep me"));
        QImage input(2, 2, QImage::Format_RGBA8888);
        input.fill(QColor(10, 20, 30));
        ASSERT_TRUE(input.save(host.path("in.png")));
        ASSERT_TRUE(QFile::link(elsewhere.filePath("victim.png"), host.path("out.png")));
        ASSERT_TRUE(writeFile(host.path("job.twpx"), controlFile("in.png", "out.png")));
        host.set("STANDIN_CUTOUT", "1");
        const auto run = host.run({"--xmlgp", host.path("job.twpx")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 12);
        EXPECT_TRUE(run.log.contains(atStart)) << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(atEnd));
        EXPECT_EQ(readFile(elsewhere.filePath("victim.png")), "keep me");
        EXPECT_TRUE(QFileInfo(host.path("out.png")).isSymLink()) << "the link is left as it was";
    }
}

// Exit code 11 stands for running out of memory and 12 for the other failures. Each case fails
// before a window can report, so the report must be empty and the log is the only witness of the
// reason.
TEST(HandOverRun, FailuresLeaveWithTheirExitCodesAndWriteNothing)
{
    const struct {
        const char* what;
        const char* failure;      // of the window
        const char* control;      // null: no control file
        int exitCode;
        const char* logged;
    } cases[] = {
        {"out of memory in the start-up", "bad_alloc", nullptr, 11, "Leaving with exit code 11: out of memory"},
        {"any other failure in the start-up", "error", nullptr, 12, "the window cannot be made"},
        {"control file that cannot be opened", "", "missing.twpx", 12, "Unable to open XML control file: "},
        {"input outside the folder", "", "escape.twpx", 12, "Leaving with exit code 12"},
        {"input that is no image", "", "text.twpx", 12, "Leaving with exit code 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        QImage outside(1, 1, QImage::Format_RGBA8888);
        outside.fill(Qt::red);
        // A real image one level above the job's folder, so that escape.twpx can be refused only
        // for where its input lies, not for what it contains.
        ASSERT_TRUE(outside.save(host.path("outside.png")));
        ASSERT_TRUE(QDir().mkpath(host.path("jobs")));
        ASSERT_TRUE(writeFile(host.path("jobs/escape.twpx"), controlFile("../outside.png", "../out.png")));
        ASSERT_TRUE(writeFile(host.path("jobs/text.twpx"), controlFile("notes.png", "out.png")));
        ASSERT_TRUE(writeFile(host.path("jobs/notes.png"), "not an image"));
        host.set("STANDIN_THROW", c.failure);

        const QStringList arguments =
            c.control ? QStringList{"--xmlgp", host.path(QStringLiteral("jobs/") + c.control)} : QStringList{};
        const auto run = host.run(arguments);

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.report.isEmpty());
        EXPECT_TRUE(run.log.contains(c.logged)) << run.log.toStdString();
        // The two control files name different outputs: "../out.png" in jobs leads here, and plain
        // "out.png" to the path below.
        EXPECT_FALSE(QFile::exists(host.path("out.png")));
        EXPECT_FALSE(QFile::exists(host.path("jobs/out.png")));
    }
}
