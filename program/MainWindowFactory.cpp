#include "program/MainWindowFactory.h"

#include "app/TwApp.h"
#include "io/TwSourceImage.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QCoreApplication>

QWidget* makeTwMainWindow()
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
