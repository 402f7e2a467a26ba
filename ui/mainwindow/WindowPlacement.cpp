/*
 * Works out window rectangles by plain arithmetic. storableNormal picks the one to save and
 * restoredNormal the one to start with; both fall back on tenthInset, and restoredNormal passes a
 * usable rectangle through keptInside.
 */
#include "ui/mainwindow/WindowPlacement.h"

#include <cmath>

namespace WindowPlacement {

QRect tenthInset(const QRect& area)
{
    // A width of 1366 gives 136.6, so 137 pixels go on each side and 1092 remain.
    const int dx = int(std::lround(area.width() * 0.1));
    const int dy = int(std::lround(area.height() * 0.1));
    return QRect(area.x() + dx, area.y() + dy, area.width() - 2 * dx, area.height() - 2 * dy);
}

QRect keptInside(QRect geometry, const QRect& area)
{
    if (area.contains(geometry))
        return geometry;
    if (area.width() < geometry.width())
        geometry.setWidth(area.width());
    if (area.height() < geometry.height())
        geometry.setHeight(area.height());
    // The size was cut down first, so moving one edge in cannot push the opposite one out.
    if (geometry.right() > area.right())
        geometry.moveRight(area.right());
    if (geometry.left() < area.left())
        geometry.moveLeft(area.left());
    if (geometry.top() < area.top())
        geometry.moveTop(area.top());
    if (geometry.bottom() > area.bottom())
        geometry.moveBottom(area.bottom());
    return geometry;
}

QRect storableNormal(const QRect& current, const QRect& previous, const QRect& area)
{
    if (current.isValid())
        return current;
    return previous.isValid() ? previous : tenthInset(area);
}

QRect restoredNormal(const QRect& stored, const QRect& area, const QSize& least)
{
    // One side below the least is accepted; it takes both to reject the rectangle.
    if (!stored.isValid() || (stored.width() < least.width() && stored.height() < least.height()))
        return tenthInset(area);
    return keptInside(stored, area);
}

} // namespace WindowPlacement
