// The session logger: its private folder and file, pruning, message routing, whole lines
// from several threads, and the report of crash dumps left by an earlier run.
#include "app/AppLogger.h"

#include "engine/api/LmEngine.h"
#include "io/SessionLog.h"
#include "model/ProductInfo.h"
#include "model/UserDialogs.h"
#include "support/MessageCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

const QDateTime startTime(QDate(2024, 3, 14), QTime(9, 26, 53, 120));
const QString startName = "2024.03.14_09.26.53.120";
// The prefix is 13 characters long, 12 for the time and one space, which is why the tests use
// mid(13) to reach a line's text.
const QRegularExpression timePrefix(R"(^\d\d:\d\d:\d\d\.\d\d\d )");

QDateTime fixedStart()
{
    return startTime;
}

// Empty parts are skipped, so the newline that ends the file adds no extra element and sizes count
// written lines. A file that cannot be opened gives an empty list.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A failed assertion here returns from this helper only; the calling test is marked as failed but
// runs on.
void writeFile(const QString& path, const QByteArray& contents, const QDateTime& modified = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
    file.flush(); // before the time is set: a later write would change it
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat so that a link reports its own mode, not its target's. The mask drops the file type
// and keeps the permission bits with set-user, set-group and sticky.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Includes System entries so that dangling links are listed too. Sorting is case-sensitive, so
// capitals come first: "Event" stands before "a.dmp" in the expected lists.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Redirects the process's standard error into a file while it lives.
class StandardErrorCapture {
public:
    // A duplicate of descriptor 2 is kept before the temporary file takes its place; without it
    // the original stream could not be brought back.
    StandardErrorCapture()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    // Ends the capture before reading, so whatever is written to standard error after the first
    // call goes to the original stream again.
    QString text()
    {
        restore();
        return QString::fromUtf8(contentsOf(file_.fileName()));
    }
    ~StandardErrorCapture() { restore(); }

private:
    // Called by both text() and the destructor. A saved_ of -1 marks the capture as over, so the
    // second call does nothing and no descriptor is closed twice.
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// Gives each test its own temporary root. The log folder is deliberately not created here, since
// some tests need it missing or replaced by a link; outside() is its sibling and holds targets
// that must stay untouched.
class AppLoggerTest : public ::testing::Test {
protected:
    QString folder() const { return root.path() + "/logs"; }
    QString outside() const { return root.path() + "/outside"; }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(outside())); }

    QTemporaryDir root;
};

TEST_F(AppLoggerTest, OpensALogNamedByItsStartInAFolderOnlyTheUserCanEnter)
{
    for (const bool folderExisted : {false, true}) {
        SCOPED_TRACE(folderExisted ? "folder existed with mode 0755" : "folder made");
        QDir(folder()).removeRecursively();
        if (folderExisted) {
            // The mode is set explicitly because the one mkpath gives depends on the umask.
            // Starting from 0755, the 0700 expected below shows that the logger tightens an
            // existing folder.
            QDir().mkpath(folder());
            ::chmod(QFile::encodeName(folder()).constData(), 0755);
        }
        AppLogger logger(folder(), fixedStart);
        EXPECT_EQ(AppLogger::instance(), &logger);
        const QString path = folder() + "/" + startName + ".txt";
        EXPECT_EQ(logger.logPath(), path);
        EXPECT_EQ(modeOf(folder()), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);

        sessionLogLine("a line of the run");
        const QStringList lines = linesOf(path);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(timePrefix.match(lines[0]).hasMatch());
        EXPECT_EQ(lines[0].mid(13), path) << "the first line names the log";
        EXPECT_TRUE(timePrefix.match(lines[1]).hasMatch());
        EXPECT_EQ(lines[1].mid(13), "a line of the run");
    }
    // Each round's logger was destroyed at the end of the loop body, and its destructor must have
    // cleared the instance.
    EXPECT_EQ(AppLogger::instance(), nullptr);
}

TEST_F(AppLoggerTest, TheDefaultFolderIsTheProductsApplicationDataFolder)
{
    // The names are process-wide state that other tests share, so they are saved here and put back
    // at the end. The check between is an EXPECT, which lets the restoring lines run even after a
    // mismatch.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(CompanyInfo::instance().organisationName);
    QCoreApplication::setApplicationName(ProductInfo::instance().settingsApplicationName);
    EXPECT_EQ(AppLogger::logFolder(),
              QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/logs");
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

TEST_F(AppLoggerTest, AFileOrLinkAlreadyAtTheLogPathIsLeftAloneAndTheLogGetsASuffix)
{
    const QString victim = outside() + "/victim";
    writeFile(victim, "victim");
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "a planted link" : "a log of the same millisecond");
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // Both rounds occupy the exact name the fixed clock will produce, first with a regular
        // file, then with a link to the victim. Writing through that link would change the
        // victim's contents.
        const QString taken = folder() + "/" + startName + ".txt";
        if (planted)
            ASSERT_TRUE(QFile::link(victim, taken));
        else
            writeFile(taken, "earlier run\n");

        {
            // The inner scope destroys the logger before the files are read. The suffixed log then
            // holds two lines, its own path and "this run".
            AppLogger logger(folder(), fixedStart);
            EXPECT_EQ(logger.logPath(), folder() + "/" + startName + "-1.txt");
            sessionLogLine("this run");
        }
        EXPECT_EQ(contentsOf(victim), "victim");
        if (!planted) {
            EXPECT_EQ(contentsOf(taken), "earlier run\n");
        }
        EXPECT_EQ(linesOf(folder() + "/" + startName + "-1.txt").size(), 2);
    }
}

TEST_F(AppLoggerTest, ARefusedFolderLeavesTheLoggerOnTheNullDevice)
{
    const QString target = outside() + "/target";
    const struct {
        const char* name;
        bool needsSuperuser; // only the superuser can give a folder away
        std::function<void()> plant;
    } cases[] = {
        {"a link to a folder", false,
         [&] {
             QDir().mkpath(target);
             QFile::link(target, folder());
         }},
        {"someone else's folder", true,
         [&] {
             QDir().mkpath(folder());
             ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), 4242, 4242), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsSuperuser && ::geteuid() != 0)
            continue;
        // The order matters after the link case: remove() deletes the link itself, whereas
        // removeRecursively() called on it would work on the target's contents. On a real folder
        // remove() fails harmlessly and the second call clears it.
        QFile::remove(folder());
        QDir(folder()).removeRecursively();
        c.plant();

        MessageCapture messages;
        AppLogger logger(folder(), fixedStart);
        sessionLogLine("goes nowhere");
        // One message is expected for the constructor and the logged line together: the refusal is
        // reported once, and the lost line adds no complaint of its own.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].startsWith("Could not establish logger: Refused " + folder()))
            << messages.messages()[0].toStdString();
        EXPECT_TRUE(logger.logPath().isEmpty());
        EXPECT_TRUE(namesIn(target).isEmpty());
        EXPECT_TRUE(namesIn(folder()).isEmpty());
    }
}

TEST_F(AppLoggerTest, PrunesRegularLogsOfSevenOrMoreCalendarDays)
{
    QDir().mkpath(folder());
    // Counts back from the day of the fixed clock, so daysBefore(7, 23:59) is 7 March at 23:59.
    const auto daysBefore = [](int days, QTime time) { return QDateTime(QDate(2024, 3, 14).addDays(-days), time); };
    const struct {
        const char* name;
        QDateTime modified;
        bool kept;
    } files[] = {
        {"2024.03.13_23.59.00.000.txt", daysBefore(1, QTime(23, 59)), true},  // yesterday
        {"2024.03.08_12.00.00.000.txt", daysBefore(6, QTime(12, 0)), true},
        {"2024.03.07_23.59.00.000.txt", daysBefore(7, QTime(23, 59)), false}, // 7 days by the calendar
        {"2024.02.13_10.00.00.000.txt", daysBefore(30, QTime(10, 0)), false},
        {"notes.txt", daysBefore(30, QTime(10, 0)), true},
        {"2024.02.13_10.00.00.000.dmp", daysBefore(30, QTime(10, 0)), true},
    };
    for (const auto& f : files)
        writeFile(folder() + "/" + f.name, "old", f.modified);
    const QString victim = outside() + "/victim.txt";
    writeFile(victim, "victim", daysBefore(30, QTime(10, 0)));
    // The link has the name of an old log and its target is 30 days old, so only its being a link
    // can save it.
    ASSERT_TRUE(QFile::link(victim, folder() + "/2000.01.01_00.00.00.000.txt"));

    // Construction alone does the pruning. At 00:01 the file of 7 March 23:59 is just 6 days and 2
    // minutes old, yet seven dates back, so it must go; counting elapsed time would keep it.
    // "notes.txt" and the .dmp file are as old as the deleted February log and stay because of
    // their names.
    AppLogger logger(folder(), [] { return QDateTime(QDate(2024, 3, 14), QTime(0, 1)); });
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(folder() + "/" + f.name), f.kept) << f.name;
    EXPECT_TRUE(isLink(folder() + "/2000.01.01_00.00.00.000.txt")) << "links are never pruned";
    EXPECT_EQ(contentsOf(victim), "victim");
}

TEST_F(AppLoggerTest, RoutesMessagesByTypeOnceTheRoutingIsSetUntilClosed)
{
    AppLogger logger(folder(), fixedStart);
    StandardErrorCapture standardError;
    // The first table decides what is echoed to standard error, the second what enters the log. A
    // warning is therefore logged but not echoed, while a critical message goes to both.
    logger.setMessageRouting({{QtCriticalMsg, true}},
                             {{QtDebugMsg, false}, {QtWarningMsg, true}, {QtCriticalMsg, true}});
    qDebug("debug message");
    qInfo("info message");
    qWarning("warning message");
    qCritical("critical message");
    logger.close();
    qWarning("after closing");
    const QString echoed = standardError.text();

    // Drops the opening line, which names the log, so that only routed messages are compared.
    QStringList logged = linesOf(folder() + "/" + startName + ".txt").mid(1);
    for (QString& line : logged) {
        EXPECT_TRUE(timePrefix.match(line).hasMatch()) << line.toStdString();
        line = line.mid(13);
    }
    EXPECT_EQ(logged, (QStringList{"warning message", "critical message"}))
        << "debug is routed nowhere, info is missing from the table";
    EXPECT_EQ(echoed.split('\n', Qt::SkipEmptyParts), (QStringList{"critical message", "after closing"}))
        << "only critical messages are echoed; once closed, Qt's default output";
    EXPECT_EQ(AppLogger::instance(), nullptr);
}

TEST_F(AppLoggerTest, LinesFromTwoThreadsStayWhole)
{
    AppLogger logger(folder(), fixedStart);
    logger.setStartUpRouting();
    constexpr int perThread = 10000;
    const QString padding(120, 'x');
    // The two threads enter by different routes, one through Qt's message handling and the other
    // through sessionLogLine, so both routes compete for the same file.
    std::thread messages([&] {
        for (int i = 0; i < perThread; ++i)
            qWarning("message %d %s", i, qPrintable(padding));
    });
    std::thread lines([&] {
        for (int i = 0; i < perThread; ++i)
            sessionLogLine(QStringLiteral("line %1 %2").arg(i).arg(padding));
    });
    messages.join();
    lines.join();
    logger.close();

    // The pattern is anchored at both ends and demands all 120 padding characters, so a line cut
    // short or mixed with another fails to match.
    const QRegularExpression whole(R"(^\d\d:\d\d:\d\d\.\d\d\d (message|line) (\d+) x{120}$)");
    const QStringList logged = linesOf(folder() + "/" + startName + ".txt").mid(1);
    ASSERT_EQ(logged.size(), 2 * perThread);
    int next[2] = {0, 0};
    for (const QString& line : logged) {
        const QRegularExpressionMatch match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        int& expected = next[match.captured(1) == "line"];
        ASSERT_EQ(match.captured(2).toInt(), expected++) << "each thread's lines in order";
    }
}

TEST_F(AppLoggerTest, ANameFromOutsideCannotForgeALineOfTheLog)
{
    AppLogger logger(folder(), fixedStart);
    logger.setStartUpRouting();
    // Written raw, the newline would start a second line with a believable time in front. The
    // carriage return, the escape sequence and the Unicode line separator could likewise disturb
    // how the log is displayed or split.
    const QString name = QStringLiteral("holiday.png\n12:00:00.000 Handing the result back failed\r\x1b[2J\u2028.png");
    sessionLogLine("TwSourceImage::fromFile " + name + ": not found");
    qWarning("Qt about %s", qPrintable(name));
    logger.close();

    const QStringList logged = linesOf(folder() + "/" + startName + ".txt").mid(1);
    ASSERT_EQ(logged.size(), 2) << logged.join('|').toStdString();
    // In this raw string the backslashes are ordinary characters: a newline must arrive as the two
    // characters \n and the escape byte as \x1b, with the printable "[2J" unchanged.
    const QString written = R"(holiday.png\n12:00:00.000 Handing the result back failed\r\x1b[2J\u2028.png)";
    EXPECT_EQ(logged[0].mid(13), "TwSourceImage::fromFile " + written + ": not found");
    EXPECT_EQ(logged[1].mid(13), "Qt about " + written);
}

// A partial cut-out through the engine's public entry points, which writes the engine's
// diagnostic lines: the blending method it runs and the undo count it takes back.
void cutOutAPartOfASmallImage()
{
    constexpr int width = 10, height = 8;
    // Four bytes per pixel, so 4 * 10 * 8 = 320 bytes in each buffer.
    std::vector<uchar> pixels(4 * width * height, 0x80), output(4 * width * height, 0);
    LmEngine* engine = LmInit();
    LmImage* status = LmNewStatusImage(engine, width, height, 4 * width, LmFormatRgba8, pixels.data());
    LmSession* session =
        LmBeginSession(engine, width, height, 4 * width, LmFormatRgba8, pixels.data(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(status && session);
    // Marks columns 0 to 4 of each row as kept and 5 to 9 as deleted. Rows are reached through the
    // status image's own stride, which need not equal its width.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            static_cast<uchar*>(status->data)[row * status->stride + column] =
                column < 5 ? LmStatusKeep : LmStatusDelete;
    // Set by hand because no analysis is run in this helper.
    session->analysed = 1;
    LmPlacedImage area{0, 0, width, 4, width, LmFormatStatus, nullptr};
    EXPECT_EQ(LmGenerateMask(session, &area, width, height, 4 * width, LmFormatRgba8, output.data(), width, height,
                             4 * width, LmFormatRgba8, pixels.data(), status, nullptr, 0, 0.0f, 0.5f, nullptr, 0,
                             nullptr, nullptr),
              LmOk);
    EXPECT_EQ(LmFinish(engine), LmOk);
}

TEST_F(AppLoggerTest, TheEnginesDiagnosticsGoToTheLogNotToTheTerminal)
{
    {
        AppLogger logger(folder(), fixedStart);
        StandardErrorCapture standardError;
        testing::internal::CaptureStdout();
        cutOutAPartOfASmallImage();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(standardError.text(), "");
    }
    QStringList logged = linesOf(folder() + "/" + startName + ".txt").mid(1);
    for (QString& line : logged)
        line = line.mid(13);
    // Both lines carry the "Engine: " prefix and keep the order in which they were written, though
    // without a logger they go to different streams, as the second half shows.
    EXPECT_EQ(logged, (QStringList{"Engine: ---Octaves---", "Engine: nUndo 0"}));

    // Once the logger is gone the engine writes to the standard streams again.
    StandardErrorCapture standardError;
    testing::internal::CaptureStdout();
    cutOutAPartOfASmallImage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "nUndo 0\n");
    EXPECT_EQ(standardError.text(), "---Octaves---\n");
}

using AppLoggerDeathTest = AppLoggerTest;

TEST_F(AppLoggerDeathTest, AFatalMessageIsLoggedThenEndsTheProcess)
{
    // The block runs in a child process, so neither the logger nor the fatal message touches this
    // one. The child's log remains in the shared temporary folder and is read afterwards; the
    // fixed clock makes its name known.
    EXPECT_DEATH(
        {
            AppLogger logger(folder(), fixedStart);
            logger.setStartUpRouting();
            qFatal("fatal message");
        },
        "");
    const QStringList logged = linesOf(folder() + "/" + startName + ".txt");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[1].mid(13), "fatal message");
}

// Stands for the application's boxes: keeps what it was asked to show.
class RecordingHooks : public HeadlessUserDialogs {
public:
    // Installs itself on construction, so holding one as a fixture member is enough to catch the
    // boxes.
    RecordingHooks() { install(this); }
    void information(const QString& title, const QString& text) override { boxes.append({title, text}); }
    QList<QPair<QString, QString>> boxes;
};

class ProblemReportsTest : public AppLoggerTest {
protected:
    void SetUp() override
    {
        // The base version has to be called explicitly, as it creates the outside folder the link
        // test needs. The log folder is made here because these tests call the static check
        // without building a logger.
        AppLoggerTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    QString event() const { return folder() + "/Event"; }
    // Each file contains its own name, so after a move the contents still tell which file it was.
    void plant(const QStringList& names)
    {
        for (const QString& name : names)
            writeFile(folder() + "/" + name, name.toUtf8());
    }

    RecordingHooks hooks;
};

TEST_F(ProblemReportsTest, MovesTheFirstDumpAndItsLogIntoAnEmptiedEventFolderAndDeletesTheOtherDumps)
{
    // The mixed case is deliberate: by plain character codes "B.dmp" would come first, so
    // reporting "a.dmp" shows that the first dump is chosen without regard to case. "c.dmp" has no
    // log and is simply deleted.
    plant({"a.dmp", "a.txt", "B.dmp", "B.txt", "c.dmp"});
    QDir().mkpath(event());
    writeFile(event() + "/old.dmp", "old");

    AppLogger::checkProblemReports(folder());

    EXPECT_EQ(namesIn(event()), (QStringList{"a.dmp", "a.txt"}));
    EXPECT_EQ(contentsOf(event() + "/a.txt"), "a.txt");
    EXPECT_EQ(namesIn(folder()), (QStringList{"B.txt", "Event"})) << "logs of deleted dumps stay";
    ASSERT_EQ(hooks.boxes.size(), 1);
    EXPECT_EQ(hooks.boxes[0].first, "Problem Reports Detected");
    // The box shows the canonical path, which differs from event() when the temporary root is
    // itself reached through a link.
    EXPECT_EQ(hooks.boxes[0].second,
              "<p>Tarnwick 3 recently shutdown unexpectedly.<br/>Log files were saved in:</p><p "
              "align='center'><font color='blue'>" +
                  QDir(event()).canonicalPath() +
                  "</font></p><p>Please help improve this product by emailing these files to:</p><p "
                  "align='center'><font color='blue'>" +
                  CompanyInfo::instance().problemReportAddress + "</font></p><p>Thank you.</p>");
}

TEST_F(ProblemReportsTest, WithoutDumpsNothingHappensAndADumpWithoutItsLogIsStillReported)
{
    // A log without a dump is an ordinary run: no box appears and Event is not even created. The
    // single box counted at the end therefore belongs to the second check.
    plant({"2024.03.14_09.26.53.120.txt"});
    AppLogger::checkProblemReports(folder());
    EXPECT_TRUE(hooks.boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(event()));

    plant({"lonely.dmp"});
    AppLogger::checkProblemReports(folder());
    EXPECT_EQ(namesIn(event()), (QStringList{"lonely.dmp"}));
    EXPECT_EQ(hooks.boxes.size(), 1);
}

TEST_F(ProblemReportsTest, PlantedLinksAreNeverFollowed)
{
    const QString victim = outside() + "/victim";
    writeFile(victim, "victim");

    SCOPED_TRACE("Event a link to a folder outside");
    plant({"a.dmp", "a.txt", "b.dmp"});
    // With Event itself a link, the check must give up entirely: no move, no deletion of the
    // second dump and no box, because anything moved would land outside.
    ASSERT_TRUE(QFile::link(outside(), event()));
    AppLogger::checkProblemReports(folder());
    EXPECT_EQ(namesIn(outside()), (QStringList{"victim"}));
    EXPECT_EQ(namesIn(folder()), (QStringList{"Event", "a.dmp", "a.txt", "b.dmp"})) << "nothing moves";
    EXPECT_TRUE(hooks.boxes.isEmpty());

    SCOPED_TRACE("links inside Event and among the dumps and logs");
    // Removes just the link, so the folder outside survives and a real Event can take its place.
    QFile::remove(event());
    QDir().mkpath(event());
    ASSERT_TRUE(QFile::link(victim, event() + "/planted.txt"));
    QFile::remove(folder() + "/a.txt");
    ASSERT_TRUE(QFile::link(victim, folder() + "/a.txt"));
    // "0.dmp" sorts ahead of "a.dmp", so the linked dump stands where the reported one would be
    // chosen. It must be passed over for "a.dmp" to be moved, while the regular "b.dmp" is deleted
    // as a surplus dump.
    ASSERT_TRUE(QFile::link(victim, folder() + "/0.dmp"));
    AppLogger::checkProblemReports(folder());
    EXPECT_EQ(namesIn(event()), (QStringList{"a.dmp", "planted.txt"}));
    EXPECT_TRUE(isLink(event() + "/planted.txt")) << "emptying Event deletes regular files only";
    EXPECT_TRUE(isLink(folder() + "/a.txt")) << "a linked log is not moved";
    EXPECT_TRUE(isLink(folder() + "/0.dmp")) << "a linked dump is neither a report nor deleted";
    EXPECT_FALSE(QFile::exists(folder() + "/b.dmp"));
    EXPECT_EQ(contentsOf(victim), "victim");
    EXPECT_EQ(hooks.boxes.size(), 1);
}

} // namespace
