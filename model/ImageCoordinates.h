#ifndef TW_MODEL_IMAGECOORDINATES_H
#define TW_MODEL_IMAGECOORDINATES_H

#include <QMetaType>
#include <QPointF>
#include <QRectF>

// A point and a rectangle in full-resolution image pixels (doubles). The engine works on the
// working image, the source reduced by the document's resolution divisor; points and
// rectangles there ("workspace" coordinates) are plain QPointF and QRectF, and GmModel's
// static conversions move between the two. The types are distinct so that a workspace value
// never passes for an image one without a conversion: building one from a plain QPointF or
// QRectF must be spelled out.
struct ImagePointF : QPointF {
    constexpr ImagePointF() = default;
    constexpr ImagePointF(qreal x, qreal y)
        : QPointF(x, y)
    {
    }
    constexpr explicit ImagePointF(const QPointF& point)
        : QPointF(point)
    {
    }
};

struct ImageRectF : QRectF {
    constexpr ImageRectF() = default;
    constexpr ImageRectF(qreal x, qreal y, qreal width, qreal height)
        : QRectF(x, y, width, height)
    {
    }
    constexpr explicit ImageRectF(const QRectF& rect)
        : QRectF(rect)
    {
    }
};

// The image area a view displays, as the views report it to the navigator; (0, 0, 0, 0)
// stands for the whole image.
struct GRectF : ImageRectF {
    using ImageRectF::ImageRectF;
};

Q_DECLARE_METATYPE(ImagePointF)
Q_DECLARE_METATYPE(ImageRectF)
Q_DECLARE_METATYPE(GRectF)

#endif
