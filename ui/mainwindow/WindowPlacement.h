#ifndef TW_UI_MAINWINDOW_WINDOWPLACEMENT_H
#define TW_UI_MAINWINDOW_WINDOWPLACEMENT_H

#include <QRect>

// Geometry rules of the main window's layout, apart from any widget.
namespace WindowPlacement {

// The area less a tenth of its width on the left and on the right and a tenth of its height
// at the top and at the bottom, each rounded to the nearest pixel: the first-run window.
QRect tenthInset(const QRect& area);

// A stored window geometry brought onto the screen's area: shrunk to the area's width or
// height where it is larger, then moved so that no edge lies outside (right and bottom
// first). A geometry already inside is kept.
QRect keptInside(QRect geometry, const QRect& area);

} // namespace WindowPlacement

#endif
