// What the document model's benchmarks share: a Qt application without a screen, and waiting
// for the command thread to run dry.
#pragma once

#include "model/LorimatThread.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

// Call before making the QGuiApplication.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the event loop until the command thread has nothing queued or running and is open.
inline void waitUntilIdle(const LorimatThread& thread)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (thread.isIdle() && thread.isOpen())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}
