// Brush strokes painted directly into their mask, as a tool or the colour workspace would
// hand them to a command.
#pragma once

#include "model/GmBrushing.h"

#include <QBitmap>
#include <QImage>

#include <functional>

// A stroke (listed in the document) covering every working pixel for which `painted` holds.
inline GmBrushing* strokeWhere(const std::function<bool(int x, int y)>& painted, const QColor& colour = Qt::green)
{
    auto* stroke = new GmBrushing(colour);
    Brushing& brushing = stroke->brushing();
    QImage mask(brushing.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // color0, color1
    mask.fill(0);
    QRect bounds;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (painted(x, y)) {
                mask.setPixel(x, y, 1);
                bounds |= QRect(x, y, 1, 1);
            }
    static_cast<QBitmap&>(brushing) = QBitmap::fromImage(mask);
    brushing.setBoundingReducedRect(QRectF(bounds));
    return stroke;
}
