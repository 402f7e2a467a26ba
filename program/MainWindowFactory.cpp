/*
 * Gathers what the main window needs from the running TwApp and the document, then builds, joins
 * and starts it.
 */
#include "program/MainWindowFactory.h"

#include "app/TwApp.h"
#include "model/GmModel.h"
#include "program/ApplicationRoles.h"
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
    setup.document = GmModel::instance();
    auto* window = new TwMainWindow(setup);
    // With no roles installed the window still starts, only unjoined.
    if (ApplicationRoles* roles = ApplicationRoles::instance())
        roles->attachWindow(*window);
    window->start();
    return window;
}
