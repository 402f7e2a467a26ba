// What the application layer's benchmarks share: a run without a screen whose settings live
// in a folder of its own, the session log discarded, the options store and the command thread;
// at its end the open image is closed and the model let go.
#pragma once

#include "bench/model/ModelBench.h"
#include "io/SessionLog.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

class AppBenchRun {
public:
    AppBenchRun(int& argc, char** argv) : prepared_(prepare(folder)), app(argc, argv)
    {
        discard_.open(QIODevice::WriteOnly);
        setSessionLogDevice(&discard_);
        // The command thread's log lines would mix with the figures.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    ~AppBenchRun()
    {
        closeModel(thread);
        qInstallMessageHandler(nullptr);
        setSessionLogDevice(nullptr);
    }

    QTemporaryDir folder; // also the place for the files the benchmark writes

private:
    // The recent lists and the last folder go to the run's own settings; no screen is needed.
    static bool prepare(const QTemporaryDir& folder)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        useOffscreenPlatform();
        return true;
    }
    bool prepared_;

public:
    QGuiApplication app;

private:
    QFile discard_{QStringLiteral("/dev/null")};

public:
    const TwAppPrefs prefs;
    LorimatThread thread;
};
