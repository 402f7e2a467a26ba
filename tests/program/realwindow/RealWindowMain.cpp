// The program with its real main window. Once the document holds the handed-over image and
// the command thread is idle, the user either leaves (closes the window) or paints Keep over
// the left half and Delete over the right half of the analysed image and chooses Save and
// Apply. Instructions come from the environment:
//
//   STANDIN_SAVE_AND_APPLY  when set, paint and choose Save and Apply instead of leaving
//   STANDIN_DISPOSITION     when set, the exit disposition when the event loop ends (what
//                           the unsaved-changes question would have recorded)
//   STANDIN_REPORT          where the report ("key=value" lines) goes
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "app/TwUiHooks.h"
#include "engine/api/LmEngine.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "program/ApplicationRoles.h"
#include "program/MainWindowFactory.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

void writeReport(const TwSourceImage& document)
{
    QFile file(qEnvironmentVariable("STANDIN_REPORT"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QImage& display = document.displayImage();
    file.write(QStringLiteral("document=%1x%2\n").arg(display.width()).arg(display.height()).toUtf8());
}

// Keep on the left half of the working image, Delete on the right.
QImage halvesOfStatuses(const QSize& size)
{
    QImage statuses(size, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            statuses.setPixel(x, y, x < size.width() / 2 ? LmStatusKeep : LmStatusDelete);
    return statuses;
}

// What the user does once the image is there and the engine idle, step by step.
class User : public QObject {
public:
    explicit User(TwMainWindow* window) : QObject(window), window_(window)
    {
        connect(&poll_, &QTimer::timeout, this, &User::step);
        poll_.start(50);
    }

private:
    void step()
    {
        GmModel* model = GmModel::instance();
        const LorimatThread* thread = LorimatThread::instance();
        if (!model || !model->sourceImage() || !thread || !thread->isIdle())
            return;
        switch (step_++) {
        case 0:
            writeReport(*model->sourceImage());
            if (!qEnvironmentVariableIsSet("STANDIN_SAVE_AND_APPLY")) {
                poll_.stop();
                window_->close();
                return;
            }
            model->segmentation()->startAnalysis();
            return;
        case 1:
            model->statusArray()->restoreStatuses(halvesOfStatuses(model->statusImage()->size()));
            return;
        default:
            poll_.stop();
            window_->saveAndApplyAction()->trigger();
        }
    }

    TwMainWindow* window_;
    QTimer poll_;
    int step_ = 0;
};

QWidget* makeWindowWithUser()
{
    auto* window = static_cast<TwMainWindow*>(makeTwMainWindow());
    new User(window);
    if (qEnvironmentVariableIsSet("STANDIN_DISPOSITION")) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            TwApp::instance()->setExitDisposition(qEnvironmentVariableIntValue("STANDIN_DISPOSITION"));
        });
    }
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    AppLogger logger;
    TwUiHooks hooks;
    ApplicationRoles roles(hooks);
    TwApp::setMainWindowFactory(&makeWindowWithUser);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
