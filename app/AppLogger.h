#ifndef TW_APP_APPLOGGER_H
#define TW_APP_APPLOGGER_H

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class PrivateFolder;
class QFile;

// The session log: one file per run, named by the moment the run started, in a folder of
// the user's own. `main` makes the logger before anything else and closes it last. It
// points the session log's line writer (io/SessionLog.h) at the file; once the start-up
// has set the routing, Qt's messages go there too, and from the start the engine's
// diagnostic lines ("Engine: " before each) go there rather than to the terminal. Logs 7 or more calendar days old are
// deleted when a new one is opened. When the log cannot be opened the logger says so once
// on standard error and writes into the null device instead.
//
// The folder is refused when it is a symbolic link or someone else's; every file is made,
// deleted or moved only as a regular file inside it (see PrivateFolder).
class AppLogger {
public:
    using Clock = std::function<QDateTime()>;

    // Opens the log in `folder` (made when missing) at the time `now` gives, and makes this
    // the global logger.
    explicit AppLogger(const QString& folder = logFolder(), Clock now = &QDateTime::currentDateTime);
    ~AppLogger(); // closes when still open
    AppLogger(const AppLogger&) = delete;
    AppLogger& operator=(const AppLogger&) = delete;

    static AppLogger* instance();
    // The user's application data folder of the product ("OsgroveTech/Tarnwick3" under the
    // XDG data home) + "/logs"; known before the application object names the product.
    static QString logFolder();

    // The open log file's path; empty when the logger fell back to the null device.
    const QString& logPath() const { return logPath_; }

    // Per Qt message type (QtMsgType values), whether the message text is echoed on
    // standard error and whether it is written to the log; a type missing from a table
    // counts as false. Installs the logger's message handler (the one it replaces is not
    // called again). A fatal message ends the process with abort() after it was written.
    void setMessageRouting(const QMap<int, bool>& echo, const QMap<int, bool>& file);
    // The start-up's routing: warnings, critical and fatal messages to the log, nothing
    // echoed.
    void setStartUpRouting();
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    // Removes the handler (Qt's default output again) and the engine's diagnostics sink,
    // closes the log and clears the global logger.
    void close();

    // Crash dumps (".dmp") of earlier runs beside the logs: the first in case-insensitive
    // name order moves with its log into the emptied sub-folder "Event", the other dumps
    // are deleted, and the user is told where the files are ("Problem Reports Detected",
    // through UserDialogs). Nothing happens without dumps, or when "Event" is not a folder of
    // the user's own.
    static void checkProblemReports(const QString& folder = logFolder());

private:
    void prune(const QDateTime& now);
    void openLog(const QDateTime& now, QString* error);
    void openNullDevice();

    std::unique_ptr<PrivateFolder> folder_;
    std::unique_ptr<QFile> device_;
    QString logPath_;
    QMap<int, bool> echoRouting_;
    QMap<int, bool> fileRouting_;
    bool closed_ = false;
};

#endif
