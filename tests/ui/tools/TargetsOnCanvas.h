// Patches and forced edges placed on a tool test's canvas as the patch and forced-edge tools
// leave them: listed in the document, begun in the engine, none active.
#pragma once

#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/RectRegion.h"
#include "model/Shape.h"

#include <QImage>
#include <QList>
#include <QPainter>

// The canvas gives a shape handles 2.5 screen pixels wide whenever it draws it; tests that do
// not wait for a repaint give them the same tolerance at `zoom`.
inline void giveHandles(ArrowTarget* target, double zoom)
{
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    target->shape()->draw(&painter, QRectF(0, 0, 1, 1), ShapeHandles, 5.0 / zoom);
}

inline RectRegion* placePatch(const QRectF& rect, double zoom)
{
    auto* patch = new RectRegion(rect.topLeft(), 1);
    patch->rectangle().setFromDrag(rect.bottomRight());
    GmModel::addRegion(patch);
    patch->beginInEngine();
    giveHandles(patch, zoom);
    return patch;
}

// An open polyline through `points`.
inline ForcedEdge* placeForcedEdge(const QList<QPointF>& points, int width, double zoom)
{
    auto* edge = new ForcedEdge(points.first(), width);
    for (qsizetype i = 1; i < points.size(); ++i)
        edge->polygon().addVertex(points[i]);
    GmModel::instance()->addForcedEdge(edge);
    edge->beginInEngine();
    giveHandles(edge, zoom);
    return edge;
}
