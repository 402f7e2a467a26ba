#ifndef TW_MODEL_EDGEPOLYLINES_H
#define TW_MODEL_EDGEPOLYLINES_H

#include "engine/api/LmEngine.h"
#include "model/ShapeHandle.h"

#include <QPolygonF>
#include <QRectF>
#include <QVector>

class QPainter;

// One outline of a segment the engine found, in source-image pixels.
struct EdgePolyline {
    QRectF bounds;    // the smallest rectangle holding every point
    QPolygonF points; // in the engine's order
};

// The outlines of an engine session (the whole image's analysis, or those inside a shape),
// with the union of their bounds. Empty when `bounds` has no positive width or height.
struct EdgePolylines {
    QVector<EdgePolyline> list;
    QRectF bounds{0, 0, 0, 0};
    // Different after every rebuild, so that a drawing of the outlines can be kept until then.
    quint64 generation = 0;
};

// Replaces `edges` with the outlines of `session` scaled from working-image to source-image
// pixels by the document's divisor; with no session, or no outlines, an empty set with bounds
// (0, 0, -1, -1).
void buildEdgePolylines(EdgePolylines& edges, const LmSession* session);

// Draws, with the painter's pen and without antialiasing, each outline whose bounds meet
// `exposed` (image pixels; touching counts) as an open polyline. The painter's render hints
// are left as they were.
void drawEdgePolylines(const EdgePolylines& edges, QPainter* painter, const QRectF& exposed);

// An Edge handle (arrow cursor) when `point` lies inside an outline's exact bounds and within
// `tolerance` (a square of twice that side around each end) of one of its segments, the
// segment from the last point back to the first included; else a handle of kind None.
ShapeHandle edgePolylinesHit(const EdgePolylines& edges, const QPointF& point, double tolerance);

#endif
