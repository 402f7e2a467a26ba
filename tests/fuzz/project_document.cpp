// A project as outside input, applied to the document as Load Project applies it, without a
// window: the header and the tree read and checked, the open document closed, then rebuilt
// from the tree (images, resolution, statuses, settings, patches, forced edges) with the real
// engine opening its session on the command thread, stored again and closed.
#include "io/ProjectFile.h"
#include "io/SessionLog.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"
#include "tests/fuzz/FuzzInputDevice.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstddef>
#include <cstdint>

namespace {

// Images small enough that the engine opens a session on one in moments.
constexpr qint64 kPixelLimit = 128 * 128;

LorimatThread* thread = nullptr;

// Runs the event loop until the command thread has nothing queued or running.
void drain()
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (thread->isIdle() && thread->isOpen())
            loop.quit();
    });
    poll.start(0);
    loop.exec();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_project_document";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv); // lives for the whole run, as do the options and the thread
    static QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    setSessionLogDevice(&discard);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new TwAppPrefs;
    thread = new LorimatThread;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(data, size);
    TwProjectReader reader(input.device(), kPixelLimit);
    if (!reader.readHeader() || !reader.readContents())
        return 0;
    TwProjectContents contents = reader.takeContents();
    GmModel* model = GmModel::instance();
    model->fromVariant(contents.tree, std::move(contents.sourceImage), std::move(contents.outputImage));
    drain();
    model->toVariant();
    model->closeImage();
    drain();
    return 0;
}
