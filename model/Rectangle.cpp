/*
 * Implements the rectangle's two ways of changing. As a rubber band, setFromDrag recomputes it
 * from the fixed anchor at each move and clips it to the image. Under the select tool, handleAt
 * picks a handle, beginHandle records where it was grabbed, dragHandle moves it and finishHandle
 * puts the result in order, so these must run in that sequence. Both ways snap through the same
 * helper and announce the old and new areas for repainting.
 */
#include "model/Rectangle.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/ShapeGeometry.h"

#include <QPainter>

namespace {

const QString rectKey = QStringLiteral("rect_");
const QString anchorKey = QStringLiteral("corner1_");
const QString snapKey = QStringLiteral("snap_");

// What a rubber band that left the image holds.
constexpr QRectF emptyRect(0, 0, -1, -1);

// The source image's rectangle in image pixels; empty without an image.
QRectF imageRect()
{
    TwSourceImage* source = GmModel::instance()->sourceImage();
    if (!source)
        return {};
    source->refreshDisplay();
    return QRectF(QPointF(0, 0), QSizeF(source->displayImage().size()));
}

} // namespace

Rectangle::Rectangle(const QPointF& anchor, int snap)
    : snap_(snap)
{
    // Assigned in the body because snapped() reads snap_, which is declared after corner1_ and so
    // is initialised later than it.
    corner1_ = snapped(anchor);
    rect_ = QRectF(corner1_, QSizeF(0, 0));
}

Rectangle::Rectangle(const QRectF& rect)
    : rect_(rect)
    , corner1_(rect.topLeft())
{
}

Rectangle::Rectangle(const QVariant& stored, int snap)
    : snap_(snap)
{
    const QVariantMap map = stored.toMap();
    rect_ = map.value(rectKey).toRectF();
    corner1_ = map.value(anchorKey).toPointF();
}

QPointF Rectangle::snapped(const QPointF& point) const
{
    if (!snap_)
        return point;
    const QPointF working = GmModel::toWorkspacePoint(ImagePointF(point));
    // Rounding happens on the working grid. If a working pixel spans 2 image pixels, (5.2, 3)
    // becomes (2.6, 1.5), rounds to (3, 2) and returns as (6, 4).
    return GmModel::toImagePoint(QPointF(qRound(working.x()), qRound(working.y())));
}

QPointF Rectangle::corner(int index) const
{
    switch (index) {
    case 0:
        return rect_.topLeft();
    case 1:
        return rect_.topRight();
    case 2:
        return rect_.bottomRight();
    default:
        return rect_.bottomLeft();
    }
}

void Rectangle::setFromDrag(const QPointF& point)
{
    const QRectF image = imageRect();
    const QRectF old = rect_;
    const QRectF spanned = QRectF(corner1_, snapped(point)).normalized();
    // The pointer is still on the anchor. This must come before the intersects test, which is
    // false for any rectangle lacking width or height; a band of 10 by 0 therefore ends as
    // emptyRect below.
    if (spanned.width() == 0 && spanned.height() == 0) {
        rect_ = image.contains(corner1_) ? spanned : emptyRect;
        if (hasArea(old))
            announceDirty(old, GmModel::DirtyOutline);
        return;
    }
    if (!spanned.intersects(image)) {
        rect_ = emptyRect;
        if (hasArea(old))
            announceDirty(old, GmModel::DirtyOutline);
        return;
    }
    rect_ = spanned & image;
    // The old band is included so that a shrinking one is erased: going from 10 by 10 to 6 by 6
    // still repaints the full 10 by 10.
    const QRectF dirty = hasArea(old) ? old.united(rect_) : rect_;
    if (hasArea(dirty))
        announceDirty(dirty, GmModel::DirtyOutline);
}

void Rectangle::draw(QPainter* painter, const QRectF& exposed, int style, double handleSize)
{
    // Remembered for handleAt, so hits are tested against the handle size last drawn.
    takeHandleSize(handleSize);
    switch (style) {
    case ShapeCreating:
    case ShapeMask:
    case ShapePlain:
        painter->drawRect(rect_);
        break;
    case ShapeEdges:
        // Without engine edges the plain outline is drawn, so the patch stays visible.
        if (hasArea(edges_.bounds))
            drawEdgePolylines(edges_, painter, exposed);
        else
            painter->drawRect(rect_);
        break;
    case ShapeHandles: {
        painter->drawRect(rect_);
        const double t = handleRadius();
        for (const QPointF& at : {rect_.topLeft(), rect_.topRight(), rect_.bottomLeft(), rect_.bottomRight()})
            painter->drawRect(squareAround(at, t));
        break;
    }
    default:
        break;
    }
}

ShapeHandle Rectangle::handleAt(const QPointF& point)
{
    const double t = handleRadius();
    ShapeHandle handle;
    if (!rect_.adjusted(-t, -t, t, t).contains(point))
        return handle;
    handle.point = point;
    handle.cursor = Qt::OpenHandCursor;
    // The tests run from the inside out. With a radius of 3 and a rectangle of 100 by 50 at the
    // origin, (50, 25) is Inside, (1, 1) is corner 0 and (50, 1) falls through to Edge.
    if (rect_.adjusted(t, t, -t, -t).contains(point)) {
        handle.kind = ShapeHandle::Inside;
        return handle;
    }
    // In the order of corner(): clockwise from the top left, so opposite corners share a cursor.
    static constexpr Qt::CursorShape cornerCursors[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    for (int index = 0; index < 4; ++index) {
        if (squareAround(corner(index), t).contains(point)) {
            handle.kind = ShapeHandle::Vertex;
            handle.index = index;
            handle.cursor = cornerCursors[index];
            return handle;
        }
    }
    handle.kind = ShapeHandle::Edge;
    return handle;
}

void Rectangle::beginHandle(ShapeHandle& handle, const QPointF& point)
{
    modified_ = false;
    // Keeps the grabbed point under the pointer. Grabbing at (12, 11) a rectangle whose top left
    // is (10, 10) stores (2, 1); dragging to (30, 30) then aims the top left at (28, 29) before
    // snapping.
    handle.offset = point - (handle.kind == ShapeHandle::Vertex ? corner(handle.index) : rect_.topLeft());
}

void Rectangle::dragHandle(ShapeHandle& handle, const QPointF& point)
{
    modified_ = true;
    const QRectF old = rect_;
    const QPointF target = snapped(point - handle.offset);
    if (handle.kind == ShapeHandle::Vertex) {
        switch (handle.index) {
        case 0:
            rect_.setTopLeft(target);
            break;
        case 1:
            rect_.setTopRight(target);
            break;
        case 2:
            rect_.setBottomRight(target);
            break;
        case 3:
            rect_.setBottomLeft(target);
            break;
        default:
            break;
        }
    } else if (handle.kind != ShapeHandle::None) {
        // Inside and Edge both move the whole rectangle and keep its size. Nothing is clipped to
        // the image here; Shape::rasterise limits the mask instead.
        rect_.moveTopLeft(target);
    }
    announceDirty(rect_.normalized().united(old), GmModel::DirtyHandles);
}

bool Rectangle::finishHandle(ShapeHandle&, const QPointF&)
{
    // The corners keep their indexes while the drag lasts, even when crossed over, and only now
    // are they renumbered. The result is false when no dragHandle followed beginHandle.
    rect_ = rect_.normalized();
    return modified_;
}

QVariant Rectangle::toVariant() const
{
    return QVariantMap{{rectKey, rect_}, {anchorKey, corner1_}, {snapKey, snap_}};
}
