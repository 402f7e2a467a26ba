// Times the saves a person starts from the File menu (best of three), and how long a key waits
// meanwhile (the longest wait of the three): an 8-bit cut-out of 4 megapixels and one of 8000 x
// 5000 pixels (Save As PNG and TIFF), and the project of the 4-megapixel photograph. Each save
// is submitted as the menu does it; while it is written, a key press is posted to the event
// loop every 10 ms and the longest wait until it is handled is the window's answer time.
// Targets: a 4 MP cut-out saved in under 1000 ms; every key answered within 100 ms.
#include "app/FileHandler.h"
#include "bench/app/AppBench.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/UserDialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Answers the save dialogs with the next path, its extension naming the format.
class SaveDialogs : public HeadlessUserDialogs {
public:
    SaveDialogs() { install(this); }
    QString getSaveFileName(const QString&, const QString&, const QString&, QString* selectedFilter) override
    {
        if (selectedFilter)
            selectedFilter->clear();
        return path;
    }
    QString path;
};

// Takes the posted keys and notes how long each waited.
class KeyReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::event(event);
        longestWaitMs = std::max(longestWaitMs, clock.nsecsElapsed() / 1e6 - postedAtMs);
        waiting = false;
        return true;
    }
    void post()
    {
        if (waiting)
            return; // the last one is still in the queue: its wait keeps growing
        waiting = true;
        postedAtMs = clock.nsecsElapsed() / 1e6;
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    }

    QElapsedTimer clock;
    double postedAtMs = 0;
    double longestWaitMs = 0;
    bool waiting = false;
};

// Runs `save` as the menu does, three times, each once the command thread is idle, and answers
// keys until it has finished: the best time and the longest wait of a key.
void timeSave(const char* what, FileHandler& files, const QString& path, const std::function<void()>& save)
{
    double bestMs = 1e30;
    double longestWaitMs = 0;
    for (int run = 0; run < 3; ++run) {
        waitUntilIdle(*LorimatThread::instance());
        KeyReceiver keys;
        keys.clock.start();
        QTimer typing;
        QObject::connect(&typing, &QTimer::timeout, &keys, &KeyReceiver::post);
        typing.start(10);
        QElapsedTimer timer;
        timer.start();
        save();
        QEventLoop loop;
        QObject::connect(&files, &FileHandler::savesFinished, &loop, &QEventLoop::quit);
        if (files.isSaving())
            loop.exec();
        bestMs = std::min(bestMs, timer.nsecsElapsed() / 1e6);
        typing.stop();
        longestWaitMs = std::max(longestWaitMs, keys.longestWaitMs);
    }
    std::printf("%-34s %8.0f ms  %7.1f MB   longest key wait %5.1f ms\n", what, bestMs, QFile(path).size() / 1e6,
                longestWaitMs);
}

bool openPhotograph(const LorimatThread& thread, const QString& path, const QSize& size, const QTemporaryDir& folder)
{
    const QString copy = folder.filePath(QStringLiteral("photo-%1x%2.png").arg(size.width()).arg(size.height()));
    const QImage photo = QImage(path).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    GmModel::instance()->closeImage();
    waitUntilIdle(thread);
    return photo.save(copy) && openThroughModel(thread, copy);
}

} // namespace

int main(int argc, char** argv)
{
    AppBenchRun run(argc, argv);
    SaveDialogs dialogs;
    FileHandler files;
    const QString photo = QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg");

    std::printf("saves from the File menu, on the command thread; a key posted every 10 ms meanwhile\n");
    for (const QSize size : {QSize(2560, 1600), QSize(8000, 5000)}) {
        if (!openPhotograph(run.thread, photo, size, run.folder))
            return 1;
        const QString name = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        for (const char* extension : {"png", "tiff"}) {
            dialogs.path = run.folder.filePath(QStringLiteral("cut.%1").arg(QLatin1String(extension)));
            const QByteArray what = QStringLiteral("cut-out %1 %2").arg(name, QLatin1String(extension)).toUtf8();
            timeSave(what.constData(), files, dialogs.path, [&] { files.fileSaveAsSlot(); });
        }
        if (size.width() == 2560) {
            dialogs.path = run.folder.filePath(QStringLiteral("LadyBird.twpj"));
            timeSave("project 2560 x 1600", files, dialogs.path, [&] { files.projectSaveAsSlot(); });
        }
    }
    std::printf("targets: a 4 MP cut-out under 1000 ms; every key answered within 100 ms\n");
    return 0;
}
