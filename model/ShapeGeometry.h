#ifndef TW_MODEL_SHAPEGEOMETRY_H
#define TW_MODEL_SHAPEGEOMETRY_H

#include <QPointF>
#include <QRectF>

#include <algorithm>

// Small rectangle rules the shapes share.

// Positive width and height: an area worth drawing or repainting.
inline bool hasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

// Both rectangles are proper (no negative size) and overlap or touch.
inline bool rectsMeet(const QRectF& a, const QRectF& b)
{
    if (a.width() < 0 || a.height() < 0 || b.width() < 0 || b.height() < 0)
        return false;
    return std::max(a.left(), b.left()) <= std::min(a.right(), b.right()) &&
           std::max(a.top(), b.top()) <= std::min(a.bottom(), b.bottom());
}

// The square of side 2 * halfSide centred on `centre`: a handle's hit area.
inline QRectF squareAround(const QPointF& centre, double halfSide)
{
    return {centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide};
}

// The box spanned by a segment's ends.
inline QRectF segmentBox(const QPointF& from, const QPointF& to)
{
    return QRectF(from, to).normalized();
}

#endif
