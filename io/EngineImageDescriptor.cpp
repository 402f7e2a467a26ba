/*
 * Describes a Qt image to the engine by pointing at the image's own pixels; constBits avoids the
 * deep copy bits() could make, so the record is valid only while the image lives.
 */
#include "io/EngineImageDescriptor.h"

#include <QImage>

int twEngineFormatCode(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return LmFormatRgba8;
    default:
        return LmFormatStatus;
    }
}

LmPlacedImage engineImageDescriptor(const QImage& image)
{
    return {image.offset().x(),
            image.offset().y(),
            image.width(),
            image.height(),
            qint32(image.bytesPerLine()),
            twEngineFormatCode(image),
            const_cast<uchar*>(image.constBits())};
}
