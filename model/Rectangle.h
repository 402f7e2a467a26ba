#ifndef TW_MODEL_RECTANGLE_H
#define TW_MODEL_RECTANGLE_H

#include "model/Shape.h"

#include <QVariant>

// An axis-aligned rectangle in image pixels: a rectangle patch, and the rubber bands of the
// cut-out preview and of the zoom tool. It is dragged out from an anchor corner and clipped
// to the image; with snapping on, the anchor and every dragged point move to the nearest
// working-image pixel corner. The select tool moves it whole or by a corner.
//
// Project form: a map with "rect_" (QRectF), "corner1_" (QPointF) and "snap_" (int).
class Rectangle : public Shape {
public:
    // A zero-size rectangle at the anchor (snapped when `snap` is set).
    Rectangle(const QPointF& anchor, int snap);
    // Exactly `rect` (not clipped), anchored at its top left, without snapping.
    explicit Rectangle(const QRectF& rect);
    // From the project form; the stored "snap_" is not read back: the owner chooses.
    Rectangle(const QVariant& stored, int snap);

    QRectF boundingRect() const override { return rect_; }
    bool contains(const QPointF& point) const override { return rect_.contains(point); }
    void draw(QPainter* painter, const QRectF& exposed, int style, double handleSize) override;
    // The interior at least handleRadius from every edge, then the corners, then the band
    // along the outline.
    ShapeHandle handleAt(const QPointF& point) override;
    void beginHandle(ShapeHandle& handle, const QPointF& point) override;
    // A corner dragged past the opposite one leaves a negative size until finishHandle.
    void dragHandle(ShapeHandle& handle, const QPointF& point) override;
    // Normalises the rectangle.
    bool finishHandle(ShapeHandle& handle, const QPointF& point) override;

    // The rubber band's far corner is now at `point`: the rectangle from the anchor to it,
    // clipped to the image; (0, 0, -1, -1) when it lies wholly outside.
    void setFromDrag(const QPointF& point);

    QVariant toVariant() const;

    QRectF rect() const { return rect_; }
    QPointF corner1() const { return corner1_; }
    int snap() const { return snap_; }

private:
    QPointF snapped(const QPointF& point) const;
    QPointF corner(int index) const;

    QRectF rect_;
    QPointF corner1_;
    int snap_ = 0;
};

#endif
