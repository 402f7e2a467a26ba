// Photographs for the benchmarks, read with Qt as the engine's four-channel image (bytes in
// the order of Qt's 32-bit ARGB pixels in memory). Include before any Blitz++ header: Blitz++
// defines a macro that clashes with a name in Qt's headers.
#pragma once

#include <QImage>

#include "engine/base/PixelTypes.h"

// The photograph at `path`, or an empty array when it cannot be read.
inline blitz::Array<ImagePixel8, 2> readPhoto(const QString& path)
{
    const QImage q = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (q.isNull())
        return {};
    blitz::Array<ImagePixel8, 2> image(q.height(), q.width());
    for (int r = 0; r < q.height(); ++r) {
        const auto* line = reinterpret_cast<const std::uint8_t*>(q.constScanLine(r));
        for (int c = 0; c < q.width(); ++c)
            image(r, c) = ImagePixel8(line[4 * c], line[4 * c + 1], line[4 * c + 2], line[4 * c + 3]);
    }
    return image;
}
