/*
 * Keeps a list of vertices that is drawn, hit-tested, dragged and built click by click, either as
 * a closed polygon or as an open polyline. A drag runs handleAt, beginHandle, dragHandle for each
 * movement and finishHandle, with the grab state carried in the ShapeHandle and modified_. While
 * the shape is being built, the last vertex is the moving end, and a click fixes it by appending
 * another. Edits announce the area they touched, before and after the change, so that both the old
 * and the new outline get repainted.
 */
#include "model/Polygon.h"

#include "model/GmModel.h"
#include "model/ShapeGeometry.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace tw {

namespace {

// Both the stored-form constructor and toVariant use these keys; renaming one makes maps already
// stored lose that entry on reading.
const QString polygonKey = QStringLiteral("qpoly_");
const QString opennessKey = QStringLiteral("openness_");

} // namespace

Polygon::Polygon(const QPointF& first, int openness)
    : qpoly_({first})
    , openness_(openness)
{
}

Polygon::Polygon(const QVariant& stored)
{
    const QVariantMap map = stored.toMap();
    const QVariant vertices = map.value(polygonKey);
    if (vertices.typeId() == QMetaType::QPolygonF)
        qpoly_ = vertices.value<QPolygonF>();
    // A missing entry converts to 0, which is Open.
    openness_ = map.value(opennessKey).toInt();
}

QRectF Polygon::boundingRect() const
{
    return qpoly_.boundingRect();
}

bool Polygon::contains(const QPointF& point) const
{
    if (qpoly_.isEmpty())
        return false;
    const QRectF bounds = boundingRect();
    // The far end lies outside the bounds, so an odd number of crossings means the point is
    // inside. In the square (0,0) to (10,10), the ray from (5,4) to (-1,-1) crosses only the top
    // side, at (0.2,0): one crossing, inside.
    const QLineF ray(point, QPointF(bounds.x() - 1, bounds.y() - 1));
    bool inside = false;
    for (qsizetype i = 0; i < qpoly_.size(); ++i) {
        const QLineF segment(qpoly_[i], qpoly_[(i + 1) % qpoly_.size()]);
        if (ray.intersects(segment) == QLineF::BoundedIntersection)
            inside = !inside;
    }
    return inside;
}

void Polygon::drawOutline(QPainter* painter) const
{
    // The odd-even fill agrees with the parity test in contains: where the polygon overlaps itself
    // twice, the area counts as outside in both.
    if (isClosed())
        painter->drawPolygon(qpoly_, Qt::OddEvenFill);
    else
        painter->drawPolyline(qpoly_);
}

void Polygon::drawCreating(QPainter* painter) const
{
    painter->drawPolyline(qpoly_);
    // With two vertices the closing segment would lie on top of the one already drawn.
    if (!isClosed() || qpoly_.size() <= 2)
        return;
    // The segment that will close the polygon is only suggested, one screen pixel wide.
    const QPen pen = painter->pen();
    QPen dashed(pen);
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(0);
    painter->setPen(dashed);
    painter->drawLine(qpoly_.last(), qpoly_.first());
    painter->setPen(pen);
}

void Polygon::draw(QPainter* painter, const QRectF& exposed, int style, double handleSize)
{
    // Done ahead of the early return, so the size is passed on even when the shape lies outside
    // the exposed area.
    takeHandleSize(handleSize);
    if (!rectsMeet(boundingRect(), exposed))
        return;
    switch (style) {
    case ShapeCreating:
        drawCreating(painter);
        break;
    case ShapeMask:
    case ShapePlain:
        drawOutline(painter);
        break;
    case ShapeEdges:
        // Until there are edges with an area, and for an open shape, the plain outline stands in.
        if (hasArea(edges_.bounds) && isClosed())
            drawEdgePolylines(edges_, painter, exposed);
        else
            drawOutline(painter);
        break;
    case ShapeHandles:
        drawOutline(painter);
        for (const QPointF& vertex : qpoly_) {
            const QRectF square = squareAround(vertex, handleSize / 2);
            if (square.intersects(exposed))
                painter->drawRect(square);
        }
        break;
    default:
        break;
    }
}

bool Polygon::segmentHit(const QPointF& from, const QPointF& to, const QPointF& point, double t) const
{
    // The line test below treats the segment as endless; this box, grown by t, keeps hits near its
    // two ends. The growth also gives a horizontal or vertical segment's flat box some thickness.
    if (!segmentBox(from, to).adjusted(-t, -t, t, t).contains(point))
        return false;
    // The distance to the line a x + b y + c = 0 through both ends is below t; a segment whose
    // ends coincide has no line and is never hit.
    const double a = to.y() - from.y();
    const double b = from.x() - to.x();
    const double c = to.x() * from.y() - from.x() * to.y();
    // This is the distance times the segment's length, so the comparison squares both sides and
    // needs no root or division. For (0,0) to (10,0) with t = 2, the point (5,1) gives a = 0, b =
    // -10, c = 0 and along = -10: 100 < 400, a hit. At (5,2) it is 400 < 400, a miss.
    const double along = a * point.x() + b * point.y() + c;
    return along * along < t * t * (a * a + b * b);
}

ShapeHandle Polygon::handleAt(const QPointF& point)
{
    const double t = handleRadius();
    ShapeHandle handle;
    if (!boundingRect().adjusted(-t, -t, t, t).contains(point))
        return handle;
    handle.point = point;
    const qsizetype count = qpoly_.size();
    // Vertices are tried first because the segments meeting at a vertex also pass through its
    // square and would otherwise take the grab.
    for (qsizetype i = 0; i < count; ++i) {
        if (squareAround(qpoly_[i], t).contains(point)) {
            handle.kind = ShapeHandle::Vertex;
            handle.index = int(i);
            handle.cursor = Qt::SizeAllCursor;
            return handle;
        }
    }
    // An open shape has no closing segment to grab, so the pair of last and first vertex is left
    // out.
    const qsizetype segments = isClosed() ? count : count - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        if (segmentHit(qpoly_[i], qpoly_[(i + 1) % count], point, t)) {
            handle.kind = ShapeHandle::Edge;
            handle.index = int(i);
            handle.cursor = Qt::OpenHandCursor;
            return handle;
        }
    }
    if (isClosed() && contains(point)) {
        handle.kind = ShapeHandle::Inside;
        handle.cursor = Qt::OpenHandCursor;
        return handle;
    }
    return {};
}

void Polygon::beginHandle(ShapeHandle& handle, const QPointF& point)
{
    // Starting point for the first step of an edge or inside drag.
    handle.point = point;
    modified_ = false;
    // Grabbing vertex (10,10) at (12,11) stores the offset (2,1); dragging to (20,20) then puts
    // the vertex at (18,19), so it does not jump to the pointer.
    if (handle.kind == ShapeHandle::Vertex && handle.index >= 0 && handle.index < qpoly_.size())
        handle.offset = point - qpoly_[handle.index];
}

QRectF Polygon::segmentsAround(qsizetype index) const
{
    const qsizetype count = qpoly_.size();
    // Adding count before subtracting keeps the remainder from going negative: index 0 of 4 gives
    // 3. The list must not be empty and index must be in range, which dragHandle checks first.
    const QPointF previous = qpoly_[(index + count - 1) % count];
    const QPointF next = qpoly_[(index + 1) % count];
    return segmentBox(previous, qpoly_[index]).united(segmentBox(qpoly_[index], next));
}

void Polygon::dragHandle(ShapeHandle& handle, const QPointF& point)
{
    modified_ = true;
    QRectF dirty;
    if (handle.kind == ShapeHandle::Vertex) {
        // A handle found on another shape may name a vertex this one lacks.
        if (handle.index < 0 || handle.index >= qpoly_.size())
            return;
        dirty = segmentsAround(handle.index);
        qpoly_[handle.index] = point - handle.offset;
        dirty = dirty.united(segmentsAround(handle.index));
    } else {
        const QPointF step = point - handle.point;
        // The step is relative to the previous call, so the point must move along. Dragging x from
        // 5 to 8 to 10 gives steps 3 and 2; with the point left at 5 the second step would be 5
        // and the shape would run ahead.
        handle.point = point;
        dirty = boundingRect();
        qpoly_.translate(step);
        dirty = dirty.united(boundingRect());
    }
    announceDirty(dirty, GmModel::DirtyHandles);
}

bool Polygon::finishHandle(ShapeHandle&, const QPointF&)
{
    // False after a press and release without a drag step, since beginHandle cleared the flag.
    return modified_;
}

void Polygon::addVertex(const QPointF& point)
{
    const QPointF previous = qpoly_.isEmpty() ? point : qpoly_.last();
    qpoly_.append(point);
    announceDirty(segmentBox(previous, point), GmModel::DirtyOutline);
}

void Polygon::moveRubberBandVertex(const QPointF& point)
{
    if (qpoly_.isEmpty())
        return;
    const qsizetype last = qpoly_.size() - 1;
    // A copy, not a reference: with a single vertex it keeps the old position while the vertex
    // itself moves.
    const QPointF previous = qpoly_[std::max<qsizetype>(last - 1, 0)];
    // Called once before and once after the move; it reads the last vertex afresh each time, so
    // the union covers old and new segments.
    const auto changed = [&] {
        QRectF area = segmentBox(previous, qpoly_[last]);
        if (isClosed())
            area = area.united(segmentBox(qpoly_[last], qpoly_.first()));
        return area;
    };
    QRectF dirty = changed();
    qpoly_[last] = point;
    dirty = dirty.united(changed());
    announceDirty(dirty, GmModel::DirtyOutline);
}

void Polygon::removeLastVertex()
{
    if (qpoly_.isEmpty())
        return;
    const QPointF last = qpoly_.last();
    // Must be taken before the removal, while the segment to the last vertex still exists.
    const QRectF dirty = segmentBox(qpoly_[std::max<qsizetype>(qpoly_.size() - 2, 0)], last);
    qpoly_.removeLast();
    // With A, B and the moving end C, removing C leaves A, B, and moving B to C's place gives A,
    // C: B is what disappears. A lone remaining vertex is a placed one and stays put.
    if (qpoly_.size() > 1)
        moveRubberBandVertex(last);
    announceDirty(dirty, GmModel::DirtyOutline);
}

void Polygon::removeClosingVertex()
{
    const qsizetype count = qpoly_.size();
    if (count < 2)
        return;
    // Compared with a tiny tolerance per axis, as the coordinates are floating point. At most one
    // vertex goes per call, and no repaint is announced because the outline keeps its form.
    const QPointF difference = qpoly_[count - 1] - qpoly_[count - 2];
    if (std::abs(difference.x()) < 1e-11 && std::abs(difference.y()) < 1e-11)
        qpoly_.removeLast();
}

QVariant Polygon::toVariant() const
{
    return QVariantMap{{polygonKey, QVariant::fromValue(qpoly_)}, {opennessKey, openness_}};
}

} // namespace tw
