/*
 * Opens one log file per run, deletes old ones and directs Qt's messages and the engine's
 * diagnostic lines into the session log. The constructor registers the object as the global one,
 * sets the engine's sink and tries folder and file, with the null device as fallback; Qt's handler
 * goes in when the routing is set. That static handler reaches the object through a global
 * pointer, under the mutex that also guards both routing tables. close() detaches the handler, the
 * sink and the session log before it destroys the device. A separate static function gathers the
 * crash dumps of earlier runs.
 */
#include "app/AppLogger.h"

#include "app/PrivateFolder.h"
#include "engine/api/LmEngine.h"
#include "io/SessionLog.h"
#include "model/ProductInfo.h"
#include "model/UserDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int prunedAfterDays = 7;
// Same-millisecond starts get "-1", "-2", … before ".txt" instead of sharing a file.
constexpr int maxNameSuffix = 99;

// Guards the global logger and its routing tables: the handler reads them in whichever
// thread issued the message.
std::mutex& routingMutex()
{
    // Built on first use, so it is ready however early a caller comes.
    static std::mutex mutex;
    return mutex;
}

// Does not own the logger; read and written under routingMutex().
AppLogger* theLogger = nullptr;

// The engine's diagnostic lines (blending methods, sub-session bounds, undo counts) belong in
// the log, never on the terminal; they may come from the command thread's worker.
void logEngineLine(const char* line, void*)
{
    sessionLogLine(QStringLiteral("Engine: ") + QString::fromUtf8(line));
}

} // namespace

AppLogger::AppLogger(const QString& folder, Clock now)
{
    {
        std::lock_guard lock(routingMutex());
        theLogger = this;
    }
    LmSetDiagnosticSink(&logEngineLine, nullptr);
    // One reading of the clock serves both the pruning and the new file's name.
    const QDateTime start = now();
    QString error;
    folder_ = PrivateFolder::open(folder, PrivateFolder::CreateMissing, &error);
    if (folder_) {
        prune(start);
        openLog(start, &error);
    }
    if (device_) {
        setSessionLogDevice(device_.get());
        sessionLogLine(logPath_);
        return;
    }
    // No handler of ours is installed yet, so this reaches Qt's default output.
    qWarning("Could not establish logger: %s", error.toLatin1().constData());
    openNullDevice();
}

AppLogger::~AppLogger()
{
    close();
}

AppLogger* AppLogger::instance()
{
    std::lock_guard lock(routingMutex());
    return theLogger;
}

QString AppLogger::logFolder()
{
    // The generic location holds no organisation or application name, so both are appended here
    // from the product data.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           CompanyInfo::instance().organisationName + QLatin1Char('/') +
           ProductInfo::instance().settingsApplicationName + QStringLiteral("/logs");
}

// Needs folder_ to be open; the constructor calls it only then.
void AppLogger::prune(const QDateTime& now)
{
    // The pattern fits the names openLog() gives, which begin with the year, so crash dumps in the
    // same folder are left alone.
    const QFileInfoList logs = folder_->regularFiles({QStringLiteral("20*.txt")}, QDir::Time | QDir::Reversed);
    // The oldest log comes first, so the first one that is young enough ends the loop: of logs
    // aged 9, 7 and 6 days, two are removed.
    for (const QFileInfo& log : logs) {
        // Calendar days: a log of yesterday 23:59 is one day old at 00:01.
        if (log.lastModified().daysTo(now) < prunedAfterDays)
            break;
        folder_->removeFile(log.fileName());
    }
}

// Sets device_ and logPath_ together on success; on failure both stay as they were and *error
// holds the text for the constructor's warning.
void AppLogger::openLog(const QDateTime& now, QString* error)
{
    const QString stem = now.toString(QStringLiteral("yyyy.MM.dd_hh.mm.ss.zzz"));
    // A stem S is tried as S.txt, then S-1.txt and so on up to S-99.txt, a hundred names in all.
    for (int suffix = 0; suffix <= maxNameSuffix; ++suffix) {
        const QString name = stem + (suffix ? QStringLiteral("-%1").arg(suffix) : QString()) + QStringLiteral(".txt");
        const QString path = folder_->path() + QLatin1Char('/') + name;
        const int descriptor = folder_->createFile(name);
        if (descriptor < 0) {
            *error = QStringLiteral("Failed to open file %1").arg(path);
            if (errno == EEXIST)
                continue;
            return;
        }
        auto file = std::make_unique<QFile>();
        // Once this succeeds the QFile owns the descriptor and closes it; until then the
        // descriptor is ours, hence the explicit close on failure. Unbuffered writing hands each
        // line to the system at once, so lines written before an abort() are not lost in a buffer.
        if (!file->open(descriptor, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                        QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            *error = QStringLiteral("Failed to open file %1").arg(path);
            return;
        }
        device_ = std::move(file);
        logPath_ = path;
        return;
    }
}

void AppLogger::openNullDevice()
{
    // A device is wanted even here, because setMessageRouting() installs the handler only when
    // there is one.
    auto nullDevice = std::make_unique<QFile>(QStringLiteral("/dev/null"));
    if (!nullDevice->open(QIODevice::WriteOnly))
        return; // lines keep going to standard error
    device_ = std::move(nullDevice);
    setSessionLogDevice(device_.get());
}

void AppLogger::setMessageRouting(const QMap<int, bool>& echo, const QMap<int, bool>& file)
{
    {
        std::lock_guard lock(routingMutex());
        echoRouting_ = echo;
        fileRouting_ = file;
    }
    // The tables are filled before the handler goes in, so the first message already finds its
    // routing.
    if (device_)
        qInstallMessageHandler(&AppLogger::messageHandler);
}

void AppLogger::setStartUpRouting()
{
    setMessageRouting({{QtDebugMsg, false}, {QtWarningMsg, false}, {QtCriticalMsg, false}, {QtFatalMsg, false}},
                      {{QtDebugMsg, false}, {QtWarningMsg, true}, {QtCriticalMsg, true}, {QtFatalMsg, true}});
}

void AppLogger::messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    bool echo = false;
    bool toFile = false;
    {
        // The choice is copied out under the lock and acted on after it: the mutex is not
        // recursive, and a Qt message issued during the writing would re-enter this handler in the
        // same thread.
        std::lock_guard lock(routingMutex());
        if (theLogger) {
            echo = theLogger->echoRouting_.value(type, false);
            toFile = theLogger->fileRouting_.value(type, false);
        }
    }
    if (echo)
        sessionLogEcho(text);
    if (toFile)
        sessionLogLine(text);
    // Holds for every fatal message, even one that no table routes or that arrives when no logger
    // is registered.
    if (type == QtFatalMsg)
        std::abort();
}

void AppLogger::close()
{
    // The destructor calls this too, so a second call must do nothing.
    if (closed_)
        return;
    closed_ = true;
    // Restore Qt's default output, unless someone else's handler replaced ours.
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // Qt reports the current handler only when another is installed, so it is taken out first and
    // put back when it is not ours.
    if (previous != &AppLogger::messageHandler)
        qInstallMessageHandler(previous);
    // The session log must let go of the device before the reset below, or a later line would be
    // written through a dangling pointer.
    LmSetDiagnosticSink(nullptr, nullptr);
    if (device_)
        setSessionLogDevice(nullptr);
    device_.reset();
    folder_.reset();
    std::lock_guard lock(routingMutex());
    // A logger made later may have taken the global place; it stays registered.
    if (theLogger == this)
        theLogger = nullptr;
    echoRouting_.clear();
    fileRouting_.clear();
}

void AppLogger::checkProblemReports(const QString& folder)
{
    QString error;
    const auto dumpFolder = PrivateFolder::open(folder, PrivateFolder::OpenExisting, &error);
    if (!dumpFolder)
        return;
    const QFileInfoList dumps = dumpFolder->regularFiles({QStringLiteral("*.dmp")}, QDir::Name | QDir::IgnoreCase);
    if (dumps.isEmpty())
        return;
    const auto eventFolder = dumpFolder->subfolder(QStringLiteral("Event"), PrivateFolder::CreateMissing, &error);
    if (!eventFolder) {
        sessionLogLine(QStringLiteral("Problem reports left where they are: %1").arg(error));
        return;
    }
    // "Event" holds one report at a time, so the files of an earlier one go before the new ones
    // move in.
    for (const QFileInfo& old : eventFolder->regularFiles({QStringLiteral("*")}, QDir::NoSort))
        eventFolder->removeFile(old.fileName());
    // Of b.dmp, A.dmp and c.dmp, A.dmp is moved and the others are deleted. Chopping the four
    // characters of ".dmp" gives the log's base name, here A.txt.
    const QString firstDump = dumps.first().fileName();
    dumpFolder->moveFile(firstDump, *eventFolder);
    // Its log shares the base name; a dump without one is reported all the same.
    dumpFolder->moveFile(firstDump.chopped(4) + QStringLiteral(".txt"), *eventFolder);
    for (qsizetype i = 1; i < dumps.size(); ++i)
        dumpFolder->removeFile(dumps[i].fileName());

    // One arg() call fills all three markers in a single pass, so a "%2" inside a name or path is
    // not taken for a marker.
    UserDialogs::current().information(
        QCoreApplication::translate("QObject", "Problem Reports Detected"),
        QCoreApplication::translate(
            "QObject",
            "<p>%1 recently shutdown unexpectedly.<br/>Log files were saved in:</p><p align='center'><font "
            "color='blue'>%2</font></p><p>Please help improve this product by emailing these files to:</p><p "
            "align='center'><font color='blue'>%3</font></p><p>Thank you.</p>")
            .arg(ProductInfo::instance().displayName, QDir(eventFolder->path()).canonicalPath(),
                 CompanyInfo::instance().problemReportAddress));
}
