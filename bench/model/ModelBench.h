// What the document model's benchmarks share: a Qt application without a screen with the
// command thread and the model, waiting for the command thread to run dry, and timing a piece
// of work.
#pragma once

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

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

// Closes the open image, waits until the command thread has ended its sessions and lets the
// model go: the end of a benchmark run, before the command thread stops.
inline void closeModel(const LorimatThread& thread)
{
    GmModel::instance()->closeImage();
    waitUntilIdle(thread);
    GmModel::destroyInstance();
}

// A model benchmark's run: the application without a screen, the command thread and the
// model, closed again at the end of the run.
class ModelBenchRun {
public:
    ModelBenchRun(int& argc, char** argv) : app(argc, argv) {}
    ~ModelBenchRun() { closeModel(thread); }
    ModelBenchRun(const ModelBenchRun&) = delete;
    ModelBenchRun& operator=(const ModelBenchRun&) = delete;

private:
    struct OffscreenPlatform {
        OffscreenPlatform() { useOffscreenPlatform(); }
    } offscreen_; // before the application

public:
    QGuiApplication app;
    LorimatThread thread;
    GmModel* const model = GmModel::instance();
};

// Opens an image file through the model, as the file handling does, and waits until the
// command thread is done with it; false, with a message, when it cannot be opened.
inline bool openThroughModel(const LorimatThread& thread, const QString& path)
{
    auto image = TwSourceImage::fromFile(path);
    if (!image->isValid() || !GmModel::instance()->setImage(GmSession::ResetSettings, image.release(), nullptr)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return false;
    }
    waitUntilIdle(thread);
    return true;
}

// Prints the best and median of `runs` timings of `work`, in milliseconds.
inline void report(const char* what, int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-40s best %6.2f ms  median %6.2f ms\n", what, times.front(), times[times.size() / 2]);
}
