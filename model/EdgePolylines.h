#ifndef TW_MODEL_EDGEPOLYLINES_H
#define TW_MODEL_EDGEPOLYLINES_H

#include "engine/api/LmEngine.h"

#include <QPolygonF>
#include <QRectF>
#include <QVector>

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
};

// Replaces `edges` with the outlines of `session` scaled from working-image to source-image
// pixels by the document's divisor; with no session, or no outlines, an empty set with bounds
// (0, 0, -1, -1).
void buildEdgePolylines(EdgePolylines& edges, const LmSession* session);

#endif
