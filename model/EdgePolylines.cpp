/*
 * Turns the engine's outlines into scaled polylines, then draws them and tests points against
 * them. The build step computes a rectangle for each outline and one for the whole set; drawing
 * and hit testing use these to skip outlines before looking at their points. Bounds and points
 * therefore have to change together, as they do in a rebuild.
 */
#include "model/EdgePolylines.h"

#include "model/GmModel.h"
#include "model/ShapeGeometry.h"

#include <QPainter>

#include <algorithm>
#include <atomic>

void buildEdgePolylines(EdgePolylines& edges, const LmSession* session)
{
    // One counter serves every set in the process, so two sets never share a number after a build,
    // even when built on different threads; 0 is left for a set not yet built.
    static std::atomic<quint64> generations{0};
    // Raised before the early return, so emptying a set also outdates a drawing kept from it.
    edges.generation = ++generations;
    edges.list.clear();
    edges.bounds = QRectF(0, 0, -1, -1);
    if (!session || !session->outlines)
        return;
    const float r = float(GmModel::instance()->resolution());
    for (int32_t i = 0; i < session->outlineCount; ++i) {
        const LmOutline& outline = session->outlines[i];
        if (outline.count <= 0 || !outline.points)
            continue; // the engine delivers none; nothing to draw or hit
        EdgePolyline entry;
        entry.points.reserve(outline.count);
        // Coordinates lie as x, y pairs. The extremes start from the first point, which is why an
        // empty outline must be skipped above. With divisor 2, points (3, 4) and (10, 9) give x 6
        // to 20 and y 8 to 18.
        float minX = outline.points[0] * r, maxX = minX;
        float minY = outline.points[1] * r, maxY = minY;
        for (int32_t p = 0; p < outline.count; ++p) {
            const float x = outline.points[2 * p] * r;
            const float y = outline.points[2 * p + 1] * r;
            entry.points.append(QPointF(x, y));
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Widened to double before subtracting, so the size is not rounded to float and the far
        // sides stay on the outermost points.
        entry.bounds = QRectF(minX, minY, double(maxX) - double(minX), double(maxY) - double(minY));
        edges.bounds = hasArea(edges.bounds) ? edges.bounds.united(entry.bounds) : entry.bounds;
        edges.list.append(entry);
    }
}

void drawEdgePolylines(const EdgePolylines& edges, QPainter* painter, const QRectF& exposed)
{
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const EdgePolyline& entry : edges.list) {
        if (rectsMeet(entry.bounds, exposed))
            painter->drawPolyline(entry.points);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

ShapeHandle edgePolylinesHit(const EdgePolylines& edges, const QPointF& point, double tolerance)
{
    const double t = tolerance;
    if (!edges.bounds.adjusted(-t, -t, t, t).contains(point))
        return {};
    for (const EdgePolyline& entry : edges.list) {
        if (!entry.bounds.contains(point))
            continue;
        const QPolygonF& points = entry.points;
        for (qsizetype i = 0; i < points.size(); ++i) {
            // The first round pairs the last point with the first, which closes the outline for
            // hits although it is drawn open.
            const QPointF& from = i == 0 ? points.last() : points[i - 1];
            // The box around both end squares stands for the segment: from (2, 2) to (4, 3) with
            // tolerance 1 it covers x 1 to 5 and y 1 to 4.
            if (squareAround(from, t).united(squareAround(points[i], t)).contains(point)) {
                ShapeHandle hit;
                hit.kind = ShapeHandle::Edge;
                hit.point = point;
                hit.cursor = Qt::ArrowCursor;
                return hit;
            }
        }
    }
    return {};
}
