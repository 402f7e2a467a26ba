// A patch over a rectangle of the image, for the model and view tests that need patches before
// the patch tools exist: its shape draws the rectangle with the painter's pen and brush.
// Header-only; include it from test programs that link the model's library.
#pragma once

#include "model/GmRegion.h"
#include "model/Shape.h"

#include <QPainter>

class BoxShape : public Shape {
public:
    explicit BoxShape(const QRectF& rect)
        : rect_(rect)
    {
    }
    QRectF boundingRect() const override { return rect_; }
    bool contains(const QPointF& point) const override { return rect_.contains(point); }
    void draw(QPainter* painter, const QRectF&, int, double) override { painter->drawRect(rect_); }
    ShapeHandle handleAt(const QPointF&) override { return {}; }
    void beginHandle(ShapeHandle&, const QPointF&) override {}
    void dragHandle(ShapeHandle&, const QPointF&) override {}
    bool finishHandle(ShapeHandle&, const QPointF&) override { return false; }

private:
    QRectF rect_;
};

class BoxPatch : public GmRegion {
public:
    explicit BoxPatch(const QRectF& rect)
        : box_(rect)
    {
    }
    Shape* shape() override { return &box_; }
    void activate() override {}
    void shapeEdited() override {}
    void beginInEngine() override {}
    QVariant toVariant() const override { return {}; }

private:
    BoxShape box_;
};
