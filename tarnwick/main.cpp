// The program: the session log first, then the application with the real main window.
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QCoreApplication>

namespace {

// Made by the application object at the end of its start-up, once the plug-in's images
// (if any) have been taken over.
QWidget* makeMainWindow()
{
    TwApp* app = TwApp::instance();
    TwMainWindowSetup setup;
    setup.arguments = QCoreApplication::arguments();
    setup.sourceImage = app->sourceImage();
    setup.resultImage = app->resultImage();
    setup.checks = app->checks();
    setup.showAbout = [app](QWidget* parent) { app->showAbout(parent); };
    setup.product = app->product();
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
