#ifndef TW_UI_MAINWINDOW_MAINWINDOWRESOURCES_H
#define TW_UI_MAINWINDOW_MAINWINDOWRESOURCES_H

// Registers the main window's pictures (mainwindow.qrc: the command icons) under
// ":/images/". The layer is a static library, whose resources are registered only when
// something asks for them; repeated calls do nothing.
void initMainWindowResources();

#endif
