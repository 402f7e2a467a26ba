// A 16-bit cut-out-like image made from a photograph, for the file benchmarks: the
// photograph's 8-bit values spread over 16 bits with varied low bits, and a soft alpha that
// falls off from the centre, as a cut-out's mask does.
#pragma once

#include "io/TwPixelView.h"
#include "io/TwSourceImage.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

// The photograph at `path` as four-channel 16-bit pixels (B, G, R, A, full scale) in
// `pixels`; false when it cannot be read.
inline bool makeSixteenBitPhoto(const QString& path, TwOwnedBuffer& pixels)
{
    const QImage photo = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (photo.isNull() || !pixels.allocate(photo.width(), photo.height(), 8))
        return false;
    std::mt19937 random(1);
    const double cx = photo.width() / 2.0;
    const double cy = photo.height() / 2.0;
    for (int y = 0; y < photo.height(); ++y) {
        const uchar* from = photo.constScanLine(y);
        quint16* to = pixels.view().row16(y);
        for (int x = 0; x < photo.width(); ++x, from += 4, to += 4) {
            for (int channel = 0; channel < 3; ++channel)
                to[channel] = quint16(from[channel] * 257 ^ (random() & 0x7f));
            const double distance = std::hypot((x - cx) / cx, (y - cy) / cy);
            to[3] = quint16(65535 * std::clamp(1.5 - distance, 0.0, 1.0));
        }
    }
    return true;
}

// A full-scale 16-bit holder of `pixels` with memory of its own, as a 16-bit file loads: the
// image-editor host's form of the pixels, turned back by the conversion copy.
inline std::unique_ptr<TwSourceImage> fullScaleHolder(const TwOwnedBuffer& pixels, const QString& fileName)
{
    TwOwnedBuffer host;
    if (!host.allocate(pixels.view().width, pixels.view().height, 8))
        return nullptr;
    for (qint32 y = 0; y < host.view().height; ++y)
        for (qint32 i = 0; i < host.view().width * 4; ++i)
            host.view().row16(y)[i] = quint16((quint32(pixels.view().row16(y)[i]) * 32768 + 32767) / 65535);
    const auto handedOver = TwSourceImage::overExternalHost16(host.view(), fileName);
    return std::make_unique<TwSourceImage>(*handedOver, 2);
}
