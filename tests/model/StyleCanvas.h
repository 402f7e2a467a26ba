// Drawing a shape for the shape tests: in one style on a 32 x 32 white canvas with a black pen
// one screen pixel wide, with an engine outline to give it edges, or to set its handle size.
#pragma once

#include "model/Shape.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

// An engine session whose one outline is the diagonal from (6, 18) to (18, 6) in image pixels
// at the divisor given.
class DiagonalOutline {
public:
    explicit DiagonalOutline(int divisor)
        : points_{6.f / divisor, 18.f / divisor, 18.f / divisor, 6.f / divisor}
        , outline_{points_.data(), 2, 0}
    {
        session_.outlines = &outline_;
        session_.outlineCount = 1;
    }
    DiagonalOutline(const DiagonalOutline&) = delete;
    DiagonalOutline& operator=(const DiagonalOutline&) = delete;

    const LmSession* session() const { return &session_; }
    static QPoint middle() { return {12, 12}; }

private:
    std::vector<float> points_;
    LmOutline outline_;
    LmSession session_{};
};

// The canvas after `shape` drew itself on it; the painter's pen must come back unchanged.
inline QImage drawnInStyle(Shape& shape, int style, double handleSize, const QRectF& exposed = QRectF(0, 0, 32, 32))
{
    QImage canvas(32, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const QPen pen(Qt::black, 0);
    painter.setPen(pen);
    shape.draw(&painter, exposed, style, handleSize);
    EXPECT_EQ(painter.pen(), pen);
    return canvas;
}

inline void expectPixels(const QImage& canvas, const QList<QPoint>& black, const QList<QPoint>& white)
{
    for (const QPoint& at : black)
        EXPECT_EQ(canvas.pixel(at), qRgb(0, 0, 0)) << "drawn at " << at.x() << ", " << at.y();
    for (const QPoint& at : white)
        EXPECT_EQ(canvas.pixel(at), qRgb(255, 255, 255)) << "blank at " << at.x() << ", " << at.y();
}

// Sets the hit tolerance of handleAt as the canvas does: half the handle size it draws with.
inline void setHandleTolerance(Shape& shape, double tolerance)
{
    QImage canvas(1, 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    shape.draw(&painter, QRectF(0, 0, 1, 1), ShapePlain, 2 * tolerance);
}
