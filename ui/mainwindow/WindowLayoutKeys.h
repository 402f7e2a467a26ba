#ifndef TW_UI_MAINWINDOW_WINDOWLAYOUTKEYS_H
#define TW_UI_MAINWINDOW_WINDOWLAYOUTKEYS_H

#include <QString>

// The settings keys of the main window's layout, written when the window closes and read
// when the next one starts.
namespace WindowLayoutKeys {

// The layout version (int); a stored layout is used only when it equals layoutVersion.
inline const QString version = QStringLiteral("PersistVersion");
inline constexpr int layoutVersion = 0;
// The window's geometry as QWidget::saveGeometry writes it.
inline const QString geometry = QStringLiteral("UI/Geometry");
// QMainWindow::saveState of the tool bars and the palette, with version 0.
inline const QString childState = QStringLiteral("UI/ChildState");
inline const QString screenMode = QStringLiteral("UI/ScreenMode");
inline const QString maximized = QStringLiteral("UI/Maximized");
inline const QString normalGeometry = QStringLiteral("UI/NormalGeometry");
// Followed by the object name of a panel or of the tool palette: its own state.
inline const QString subWindowPrefix = QStringLiteral("UI/SubWindows/");

} // namespace WindowLayoutKeys

#endif
