#ifndef TW_PROGRAM_MAINWINDOWFACTORY_H
#define TW_PROGRAM_MAINWINDOWFACTORY_H

class QWidget;

// The real main window for the running application object: the command line, the images
// the plug-in handed over (the window takes them), the update and news checks and the
// About box. The window is joined to the installed application roles (ApplicationRoles)
// before it starts opening what the run brings. What the program installs with
// TwApp::setMainWindowFactory.
QWidget* makeTwMainWindow();

#endif
