#ifndef TW_MODEL_POLYGON_H
#define TW_MODEL_POLYGON_H

#include "model/Shape.h"

#include <QPolygonF>
#include <QVariant>

namespace tw {

// A shape of straight segments between clicked vertices, in image pixels: closed (with a
// closing segment back to the first vertex and an interior) for a polygon patch, open (a
// polyline) for a forced edge. The polygon tools build it click by click, its last vertex
// following the mouse as a rubber band until the next click places it.
//
// Project form: a map with "qpoly_" (the vertices as a QPolygonF) and "openness_" (int).
class Polygon : public Shape {
public:
    enum Openness {
        Open = 0,
        Closed = 1,
    };

    // One vertex.
    Polygon(const QPointF& first, int openness);
    // From the project form: vertices stored as anything but a QPolygonF give an empty polygon,
    // a missing openness an open one.
    explicit Polygon(const QVariant& stored);

    QRectF boundingRect() const override;
    // Crossing parity along a ray to just outside the top-left of the bounds, counting the
    // closing segment also for an open polygon.
    bool contains(const QPointF& point) const override;
    void draw(QPainter* painter, const QRectF& exposed, int style, double handleSize) override;
    // Vertices first, then segments, then (closed only) the interior.
    ShapeHandle handleAt(const QPointF& point) override;
    void beginHandle(ShapeHandle& handle, const QPointF& point) override;
    // A vertex follows the pointer keeping its grab offset; any other handle moves every vertex
    // by the pointer's movement since the previous step.
    void dragHandle(ShapeHandle& handle, const QPointF& point) override;
    bool finishHandle(ShapeHandle& handle, const QPointF& point) override;

    // Appends a vertex (it becomes the rubber band).
    void addVertex(const QPointF& point);
    // Moves the last vertex.
    void moveRubberBandVertex(const QPointF& point);
    // Removes the vertex placed last while the rubber band stays where it is.
    void removeLastVertex();
    // Drops a last vertex that repeats the one before it (a click without a move).
    void removeClosingVertex();

    QVariant toVariant() const;

    const QPolygonF& qpoly() const { return qpoly_; }
    int openness() const { return openness_; }
    bool isClosed() const { return openness_ != Open; }

private:
    // The boxes of the two segments that meet at a vertex, its neighbours taken cyclically.
    QRectF segmentsAround(qsizetype index) const;
    bool segmentHit(const QPointF& from, const QPointF& to, const QPointF& point, double t) const;
    void drawOutline(QPainter* painter) const;
    void drawCreating(QPainter* painter) const;

    QPolygonF qpoly_;
    int openness_ = Open;
};

} // namespace tw

#endif
