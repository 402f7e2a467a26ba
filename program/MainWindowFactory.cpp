#include "program/MainWindowFactory.h"

#include "app/TwApp.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QCoreApplication>

QWidget* makeTwMainWindow()
{
    TwApp& app = *TwApp::instance();
    TwMainWindowSetup setup;
    setup.arguments = QCoreApplication::arguments();
    setup.sourceImage = app.sourceImage();
    setup.resultImage = app.resultImage();
    setup.checks = app.checks();
    setup.showAbout = [&app](QWidget* parent) { app.showAbout(parent); };
    setup.product = app.product();
    return new TwMainWindow(setup);
}
