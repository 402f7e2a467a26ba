// The program as the plug-in starts it, with a stand-in for the main window: the real
// session log, appMain and application object, and a window that does what the
// environment tells it, writes a report of what it found and closes.
//
//   STANDIN_THROW        "bad_alloc" or "error": the window cannot be made
//   STANDIN_CUTOUT       "1": the cut-out clears the alpha of the result's left half
//   STANDIN_DISPOSITION  the exit disposition the user leaves with (default 0)
//   STANDIN_OPEN_BEFORE  a file the desktop asks to open before the window exists
//   STANDIN_OPEN         a file the desktop asks to open while the window is shown
//   STANDIN_REPORT       where the report ("key=value" lines) goes
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "app/TwAppStyleMac.h"
#include "app/TwApplication.h"
#include "io/GasPipe.h"
#include "io/TwSourceImage.h"
#include "model/LaunchMode.h"

#include <QApplication>
#include <QFile>
#include <QFileOpenEvent>
#include <QMetaType>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <new>
#include <stdexcept>

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

void askToOpen(const QString& path)
{
    if (path.isEmpty())
        return;
    QFileOpenEvent event(path);
    QCoreApplication::sendEvent(qApp, &event);
}

QString describe(const TwSourceImage* image)
{
    if (!image)
        return QStringLiteral("none");
    const bool sixteen = !image->view16().isNull();
    const TwPixelView& view = sixteen ? image->view16() : image->view8();
    QStringList first;
    for (int channel = 0; channel < 4; ++channel)
        first << QString::number(sixteen ? view.row16(0)[channel] : view.row(0)[channel]);
    return QStringLiteral("%1x%2x%3 %4").arg(view.width).arg(view.height).arg(sixteen ? 16 : 8).arg(first.join(','));
}

// The cut-out: the left half of the result becomes transparent.
void cutOut(TwSourceImage* result)
{
    if (!result)
        return;
    const bool sixteen = !result->view16().isNull();
    const TwPixelView& view = sixteen ? result->view16() : result->view8();
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width / 2; ++x) {
            if (sixteen)
                view.row16(y)[4 * x + 3] = 0;
            else
                view.row(y)[4 * x + 3] = 0;
        }
}

int fontDelta(const char* className)
{
    return QApplication::font().pointSize() - QApplication::font(className).pointSize();
}

void writeReport(const TwApp& app)
{
    QFile file(env("STANDIN_REPORT"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly))
        return;
    const auto* application = app.application();
    const QStringList lines = {
        QStringLiteral("mode=%1").arg(app.launchMode()),
        QStringLiteral("runMode=%1").arg(programLaunchMode()),
        QStringLiteral("arguments=%1").arg(QCoreApplication::arguments().mid(1).join('|')),
        QStringLiteral("source=%1").arg(describe(app.sourceImage())),
        QStringLiteral("result=%1").arg(describe(app.resultImage())),
        QStringLiteral("organisation=%1").arg(QCoreApplication::organizationName()),
        QStringLiteral("application=%1").arg(QCoreApplication::applicationName()),
        QStringLiteral("style=%1").arg(dynamic_cast<TwAppStyleMac*>(QApplication::style()) ? "TwAppStyleMac" : "other"),
        QStringLiteral("subWindowFontDelta=%1").arg(fontDelta("GmSubWindow")),
        QStringLiteral("toolBarFontDelta=%1").arg(fontDelta("QToolBar")),
        QStringLiteral("painterPathByName=%1").arg(QMetaType::fromName("QPainterPath").isValid()),
        QStringLiteral("libraryPaths=%1").arg(QCoreApplication::libraryPaths().join('|')),
        QStringLiteral("newsAvailable=%1").arg(app.isNewsAvailable()),
        QStringLiteral("lastFileOpen=%1").arg(application ? application->lastFileOpenPath() : QString()),
        QStringLiteral("controlInput=%1").arg(GasPipe::exists() ? GasPipe::inputPath() : QString()),
    };
    file.write(lines.join('\n').toUtf8() + '\n');
}

QWidget* makeStandIn()
{
    const QString failure = env("STANDIN_THROW");
    if (failure == QLatin1String("bad_alloc"))
        throw std::bad_alloc();
    if (failure == QLatin1String("error"))
        throw std::runtime_error("the window cannot be made");
    askToOpen(env("STANDIN_OPEN_BEFORE"));

    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QTimer::singleShot(0, window, [window] {
        TwApp& app = *TwApp::instance();
        askToOpen(env("STANDIN_OPEN"));
        writeReport(app);
        if (env("STANDIN_CUTOUT") == QLatin1String("1"))
            cutOut(app.resultImage());
        app.setExitDisposition(env("STANDIN_DISPOSITION").toInt());
        // What the start-up left to the event loop's first turn (a box) comes first.
        QTimer::singleShot(0, window, &QWidget::close);
    });
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    AppLogger logger;
    TwApp::setMainWindowFactory(&makeStandIn);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
