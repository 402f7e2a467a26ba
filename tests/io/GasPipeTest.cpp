// The plug-in's control file. Its paths are shared by the whole process, so every test
// reads a control file of its own before it looks at them.
#include "io/GasPipe.h"
#include "support/PipeWriter.h"
#include "tests/io/HolderFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Answers the full path, or an empty string when the file could not be written whole. A file of
// the same name is replaced, which the tests with many cases rely on.
QString writeControlFile(const QString& folder, const QString& name, const QByteArray& xml)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return {};
    return file.fileName();
}

// Puts the output image one level deeper than the input. The names go in unescaped, so they must
// not contain quotes, & or <.
QByteArray job(const QByteArray& input, const QByteArray& output)
{
    return "<?xml version=\"1.0\"?>\n<job><image id=\"imageIn\" src=\"" + input +
           "\"/><files><image id=\"imageOut\" src=\"" + output + "\"/></files></job>";
}

// Reads a control file through a new current instance.
bool openControlFile(const QString& path)
{
    // The order matters: create makes the new instance current, and open then reads through the
    // current one.
    GasPipe::create(path);
    return GasPipe::open();
}

// What reading the control file through a new current instance throws; empty when nothing.
QString openingThrows(const QString& path)
{
    // The result of the read is dropped, so an empty answer means only that nothing was thrown. A
    // malformed file, for which open answers false, gives an empty answer too.
    try {
        openControlFile(path);
    } catch (const QString& message) {
        return message;
    }
    return {};
}

} // namespace

TEST(GasPipeTest, ControlFileNamesFilesInItsFolder)
{
    QTemporaryDir folder;
    const QString path = writeControlFile(
        folder.path(), QStringLiteral("job.twpx"),
        "<job><image id=\"imageIn\" src=\"in.png\"/><image id=\"imageOut\" src=\"out.png\"/>"
        "<settings id=\"config\">quality <b>best</b><![CDATA[ & more]]></settings></job>");
    // Calls create directly to get the pointer that instance() must answer, already before the
    // file is read.
    const GasPipe* pipe = GasPipe::create(path);
    EXPECT_TRUE(GasPipe::exists());
    EXPECT_EQ(GasPipe::instance(), pipe);
    ASSERT_TRUE(GasPipe::open());
    EXPECT_EQ(GasPipe::inputPath(), folder.filePath(QStringLiteral("in.png")));
    EXPECT_EQ(GasPipe::outputPath(), folder.filePath(QStringLiteral("out.png")));
    // The text is joined from the element itself, the nested b element and the CDATA section,
    // where & needs no escaping: "quality ", "best" and " & more".
    EXPECT_EQ(GasPipe::configText(), QStringLiteral("quality best & more"));
}

TEST(GasPipeTest, ARelativeControlFilePathGivesAbsolutePaths)
{
    QTemporaryDir folder;
    writeControlFile(folder.path(), QStringLiteral("job.twpx"), job("in.png", "out.png"));
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back before the result is
    // asserted, because a failing ASSERT would leave the test with later ones still running in
    // this folder. The paths are looked at after the return, when a relative one would no longer
    // lead here.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const bool read = openControlFile(QStringLiteral("job.twpx"));
    QDir::setCurrent(before);
    ASSERT_TRUE(read);
    EXPECT_TRUE(QDir::isAbsolutePath(GasPipe::inputPath()));
    // Both sides are made canonical since the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(QDir(QFileInfo(GasPipe::inputPath()).path()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_TRUE(GasPipe::outputPath().endsWith(QStringLiteral("/out.png")));
}

// Document order is the order of start tags, whatever the depth: a child comes after its parent,
// and a shallow element after a deep one that began earlier. Ids must match in case and spaces.
TEST(GasPipeTest, TheLastElementInDocumentOrderCounts)
{
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray xml;
        QString input;
    } cases[] = {
        {"deeper first", "<a><b><c id=\"imageIn\" src=\"deep.png\"/></b><d id=\"imageIn\" src=\"shallow.png\"/></a>",
         QStringLiteral("shallow.png")},
        {"shallower first", "<a><d id=\"imageIn\" src=\"shallow.png\"/><b><c id=\"imageIn\" src=\"deep.png\"/></b></a>",
         QStringLiteral("deep.png")},
        {"child after its parent", "<a id=\"imageIn\" src=\"parent.png\"><b id=\"imageIn\" src=\"child.png\"/></a>",
         QStringLiteral("child.png")},
        {"ids match exactly", "<a><b id=\"ImageIn\" src=\"wrong.png\"/><c id=\"imageIn \" src=\"wrong.png\"/></a>", {}},
        {"no src", "<a><b id=\"imageIn\"/></a>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openControlFile(writeControlFile(folder.path(), QStringLiteral("order.twpx"), c.xml)));
        // Without a usable name the path is the folder with a slash at its end, not an empty
        // string. The output path shows the same, as no case names an output.
        EXPECT_EQ(GasPipe::inputPath(), folder.path() + QLatin1Char('/') + c.input);
        EXPECT_EQ(GasPipe::outputPath(), folder.path() + QLatin1Char('/'));
    }
}

TEST(GasPipeTest, EveryReadStandsForItsOwnFileAndFailuresKeepTheLastPaths)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(openControlFile(writeControlFile(first.path(), QStringLiteral("a.twpx"), job("a-in.png", "a-out.png"))));
    // The pointer is used again at the end, so create must leave the earlier instance alive when
    // it makes a new one current.
    GasPipe* firstPipe = GasPipe::instance();
    ASSERT_TRUE(openControlFile(writeControlFile(second.path(), QStringLiteral("b.twpx"), job("b-in.png", "b-out.png"))));
    EXPECT_NE(GasPipe::instance(), firstPipe);
    EXPECT_EQ(GasPipe::inputPath(), second.filePath(QStringLiteral("b-in.png")));
    EXPECT_EQ(GasPipe::outputPath(), second.filePath(QStringLiteral("b-out.png")));

    const QString missing = first.filePath(QStringLiteral("missing.twpx"));
    // A file that cannot be opened throws, while the malformed one below makes open answer false.
    // Both leave the paths of the last good read in place.
    EXPECT_EQ(openingThrows(missing), QStringLiteral("Unable to open XML control file: ") + missing);
    EXPECT_EQ(GasPipe::inputPath(), second.filePath(QStringLiteral("b-in.png")));

    // The image element is complete before the document breaks off with its tags unclosed. The
    // input path may therefore be taken over only after the whole file has parsed.
    EXPECT_FALSE(openControlFile(writeControlFile(first.path(), QStringLiteral("bad.twpx"),
                                                  "<job><image id=\"imageIn\" src=\"bad.png\">")));
    EXPECT_EQ(GasPipe::inputPath(), second.filePath(QStringLiteral("b-in.png")));
    EXPECT_EQ(GasPipe::outputPath(), second.filePath(QStringLiteral("b-out.png")));

    // The earlier instance reads its own file again.
    ASSERT_TRUE(firstPipe->read());
    // The paths are shared, so reading through an instance that is no longer current still
    // replaces them.
    EXPECT_EQ(GasPipe::inputPath(), first.filePath(QStringLiteral("a-in.png")));
}

// A name must stand for something directly in the control file's folder. Links are judged by where
// they lead: alias.png stays because its target is in.png beside it, while the links to other
// folders are dropped, even when the target does not exist.
TEST(GasPipeTest, NamesThatLeadOutOfTheFolderCountAsMissing)
{
    QTemporaryDir folder;
    QFile::link(QStringLiteral("/etc/hostname"), folder.filePath(QStringLiteral("outside.png")));
    QFile::link(QStringLiteral("/nonexistent/x.png"), folder.filePath(QStringLiteral("ghost.png")));
    writeControlFile(folder.path(), QStringLiteral("in.png"), "png");
    QFile::link(QStringLiteral("in.png"), folder.filePath(QStringLiteral("alias.png")));
    // Two dots are refused even inside a name, as in x..y.png, and so is a backslash. The name new
    // file.png is kept although there is no such file, as an output need not exist yet.
    const struct {
        QByteArray src;
        bool kept;
    } cases[] = {
        {"../x.png", false}, {"/etc/x.png", false},   {"a/b.png", false},   {"a\\b.png", false},
        {"..", false},       {".", false},            {"x..y.png", false},  {"outside.png", false},
        {"ghost.png", false}, {"alias.png", true},    {"in.png", true},     {"new file.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src.constData());
        // A capture for each case keeps the names logged for earlier ones out of the check below.
        const SessionLogCapture log;
        // A refused name does not make the read fail; it only leaves the path without a file name,
        // and the log tells which name was dropped.
        ASSERT_TRUE(openControlFile(writeControlFile(folder.path(), QStringLiteral("job.twpx"), job(c.src, c.src))));
        const QString expected = folder.path() + QLatin1Char('/') + (c.kept ? QString::fromUtf8(c.src) : QString());
        EXPECT_EQ(GasPipe::inputPath(), expected);
        EXPECT_EQ(GasPipe::outputPath(), expected);
        EXPECT_EQ(log.text().contains(QString::fromUtf8(c.src)), !c.kept) << log.text().toStdString();
    }
}

TEST(GasPipeTest, OnlyARegularFileOfModestSizeIsRead)
{
    QTemporaryDir folder;
    // Sets known paths first, so that the last check can tell whether the oversized file replaced
    // them.
    ASSERT_TRUE(openControlFile(writeControlFile(folder.path(), QStringLiteral("good.twpx"), job("in.png", "out.png"))));
    const QString pipe = folder.filePath(QStringLiteral("pipe.twpx"));
    // Opening a named pipe for reading normally waits until someone writes to it, so a reader that
    // opens before it checks the kind of file would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PipeWriter unblocker(pipe); // lets a reader that opened the pipe go on, for a while
    const QString zero = folder.filePath(QStringLiteral("zero.twpx"));
    // The link's target never ends, so reading it whole would not finish. It also shows that the
    // check looks at the target and not at the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {pipe, zero, folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        const SessionLogCapture log;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(openingThrows(path), QStringLiteral("Unable to open XML control file: ") + path)
            << "no regular file: thrown as a file that cannot be opened";
        // The time limit catches a reader that waited on the pipe and was let go by the writer,
        // even if it then threw the right message.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_TRUE(log.text().contains("not a regular file")) << log.text().toStdString();
    }

    // A file of megabytes is no control file, however well-formed.
    const QByteArray padding(2 << 20, ' ');
    const SessionLogCapture log;
    // Spaces after the root element are allowed in XML, so only the size, a little over 2097152
    // bytes, speaks against this file. It makes open answer false and does not throw, unlike the
    // paths above.
    EXPECT_FALSE(openControlFile(
        writeControlFile(folder.path(), QStringLiteral("huge.twpx"), job("big-in.png", "big-out.png") + padding)));
    EXPECT_TRUE(log.text().contains("more than a control file takes")) << log.text().toStdString();
    EXPECT_EQ(GasPipe::inputPath(), folder.filePath(QStringLiteral("in.png")));
}
