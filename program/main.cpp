// The program's entry: the session log first, the real main window, then the run.
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "io/TwSourceImage.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QCoreApplication>

namespace {

QWidget* makeMainWindow()
{
    TwApp& app = *TwApp::instance();
    TwMainWindowSetup setup;
    setup.arguments = QCoreApplication::arguments();
    setup.sourceImage = app.takeSourceImage().release();
    setup.resultImage = app.takeResultImage().release();
    setup.checks = app.checks();
    setup.showAbout = [&app](QWidget* parent) { app.showAbout(parent); };
    setup.product = app.product();
    return new TwMainWindow(setup);
}

} // namespace

int main(int argc, char** argv)
{
    AppLogger logger;
    TwApp::setMainWindowFactory(&makeMainWindow);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
