/*
 * Builds a polygon click by click: a first left press starts it, further presses add vertices,
 * moves drag the rubber band and a double click places the last vertex and finishes it. The flag
 * drawing_ carries the state between events, while the polygon itself is fetched anew through
 * drawnPolygon().
 */
#include "ui/tools/PolygonTool.h"

#include "model/Polygon.h"
#include "ui/tools/ToolResources.h"

#include <QMouseEvent>

PolygonTool::PolygonTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
                         const QString& shortcut, const QString& description, QActionGroup* group, QWidget* menu,
                         QWidget* button, ToolOptions* toolOptions)
    : GmTool(context, name, title, icon, shortcut, description, group, menu, button, toolOptions)
    , polygonCursor_(toolCursor(QStringLiteral(":/images/curs_data_poly.png"),
                                QStringLiteral(":/images/curs_mask_poly.png"), QPoint(5, 16), Qt::CrossCursor))
{
}

QCursor PolygonTool::cursor() const
{
    return polygonCursor_;
}

// Brings drawing_ in line with polygon(): if that returns null, the flag drops and the next left
// press starts a new polygon.
tw::Polygon* PolygonTool::drawnPolygon()
{
    tw::Polygon* drawn = polygon();
    if (!drawn)
        drawing_ = false;
    return drawn;
}

void PolygonTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!drawing_) {
        startPolygon(point);
        drawing_ = true;
    }
    if (tw::Polygon* drawn = drawnPolygon()) {
        // A click without a move since the last one leaves the rubber band on the placed
        // vertex: drop it, so that no vertex is doubled.
        drawn->removeClosingVertex();
        drawn->addVertex(point);
    }
}

void PolygonTool::mouseMove(QMouseEvent*, const ImagePointF& point)
{
    if (!drawing_)
        return;
    if (tw::Polygon* drawn = drawnPolygon())
        drawn->moveRubberBandVertex(point);
}

void PolygonTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() != Qt::LeftButton || !drawing_)
        return;
    tw::Polygon* drawn = drawnPolygon();
    if (!drawn)
        return;
    drawn->removeClosingVertex();
    drawn->addVertex(point);
    // Cleared before finishPolygon(), so that an uninstall() set off by that call would not abort
    // the finished polygon.
    drawing_ = false;
    finishPolygon();
}

void PolygonTool::abortDrawing()
{
    abortPolygon();
    drawing_ = false;
    clearDragState();
}

void PolygonTool::escape()
{
    if (!drawing_) {
        GmTool::escape();
        return;
    }
    tw::Polygon* drawn = drawnPolygon();
    if (!drawn)
        clearDragState();
    else if (drawn->qpoly().size() > 2)
        drawn->removeLastVertex();
    else
        abortDrawing();
}

void PolygonTool::install(GmTool* previous)
{
    GmTool::install(previous);
}

void PolygonTool::uninstall(GmTool* next)
{
    // Changing tools in mid-drawing discards the unfinished polygon.
    if (drawing_)
        abortDrawing();
    GmTool::uninstall(next);
}

// Resets only the flag; unlike abortDrawing(), it calls neither abortPolygon() nor
// clearDragState().
void PolygonTool::abort()
{
    drawing_ = false;
}
