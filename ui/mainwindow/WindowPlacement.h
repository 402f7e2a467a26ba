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

// The normal (not maximized) geometry to store for the window: its own when it is a real
// rectangle, else the one it was given at the start, else the first-run geometry of the
// area. A window that has only ever been maximized reports an empty one, which must never
// become the next run's window.
QRect storableNormal(const QRect& current, const QRect& previous, const QRect& area);

// The normal geometry a run starts with from the stored one: kept inside the area when it is
// a real rectangle, else (missing, empty, or below `least` both ways, which would bring the
// window back at its least size in a corner) the first-run geometry of the area.
QRect restoredNormal(const QRect& stored, const QRect& area, const QSize& least);

} // namespace WindowPlacement

#endif
