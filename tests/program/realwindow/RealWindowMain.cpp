// The program with its real main window, left by the user as soon as the document holds the
// handed-over image and the command thread is idle; the user's choice at the end (what
// Save and Apply or Discard would set) comes from the environment.
//
//   STANDIN_DISPOSITION  the exit disposition when the event loop ends (default 0)
//   STANDIN_REPORT       where the report ("key=value" lines) goes
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "program/MainWindowFactory.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

void writeReport(const TwSourceImage& document)
{
    QFile file(qEnvironmentVariable("STANDIN_REPORT"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QImage& display = document.displayImage();
    file.write(QStringLiteral("document=%1x%2\n").arg(display.width()).arg(display.height()).toUtf8());
}

QWidget* makeWindowThatLeaves()
{
    QWidget* window = makeTwMainWindow();
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll] {
        const GmModel* model = GmModel::instance();
        const LorimatThread* thread = LorimatThread::instance();
        if (!model || !model->sourceImage() || !thread || !thread->isIdle())
            return;
        poll->stop();
        writeReport(*model->sourceImage());
        window->close();
    });
    poll->start(50);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        TwApp::instance()->setExitDisposition(qEnvironmentVariableIntValue("STANDIN_DISPOSITION"));
    });
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    AppLogger logger;
    TwApp::setMainWindowFactory(&makeWindowThatLeaves);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
