// What the fuzz targets with a Qt application share: the application itself, made once for
// the whole run without a screen, with the session log's lines and Qt's complaints about
// every damaged input going nowhere; and running its events until a piece of work is done.
#pragma once

#include "io/SessionLog.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <functional>

// Makes the application (of type App, a QGuiApplication or QApplication) named `name`.
template <typename App = QGuiApplication>
void startQuietApplication(const char* name)
{
    static int argc = 1;
    static QByteArray programName(name);
    static char* argv[] = {programName.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new App(argc, argv); // lives for the whole run
    static QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    setSessionLogDevice(&discard);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// Runs the event loop until `done` answers true, asking after every pass.
inline void runEventsUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    loop.exec();
}
