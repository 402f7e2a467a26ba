#ifndef TW_TESTS_IO_HOLDERFIXTURES_H
#define TW_TESTS_IO_HOLDERFIXTURES_H

#include "io/TwPixelView.h"
#include "io/TwSourceImage.h"
#include "support/SessionLogCapture.h"
#include "tests/io/ImageFixtures.h"

#include <QString>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

// Caller-owned pixels of a plug-in hand-over, or of a test image, in B, G, R, A order.
struct Pixels8 {
    Pixels8(int w, int h, uchar fill = 0) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4, fill) {}
    TwPixelView view() { return {width, height, bytes.data(), width * 4}; }
    int width;
    int height;
    std::vector<uchar> bytes;
};

struct Pixels16 {
    Pixels16(int w, int h, quint16 fill = 0) : width(w), height(h), samples(size_t(w) * size_t(h) * 4, fill) {}
    TwPixelView view() { return {width, height, reinterpret_cast<uchar*>(samples.data()), width * 8}; }
    quint16* pixel(int x, int y) { return samples.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    int width;
    int height;
    std::vector<quint16> samples;
};

// A 16-bit full-scale holder (kind 1, layout 2) with varied values in every channel, alpha
// included, loaded from a TIFF made by libtiff.
inline std::unique_ptr<TwSourceImage> variedSixteenBitImage(int width, int height, unsigned seed = 7)
{
    std::mt19937 random(seed);
    QList<quint16> samples;
    for (int i = 0; i < width * height * 4; ++i)
        samples.append(quint16(random()));
    const QString name = QStringLiteral("varied%1x%2-%3.tif").arg(width).arg(height).arg(seed);
    return TwSourceImage::fromFile(writeTiff16(name, width, height, 4, samples, false));
}

// True when both holders have 16-bit masters of one size with the same samples.
inline bool sameMaster16(const TwSourceImage& a, const TwSourceImage& b)
{
    const TwPixelView& x = a.view16();
    const TwPixelView& y = b.view16();
    if (x.isNull() || y.isNull() || x.width != y.width || x.height != y.height)
        return false;
    for (qint32 row = 0; row < x.height; ++row)
        if (std::memcmp(x.row(row), y.row(row), size_t(x.width) * 8) != 0)
            return false;
    return true;
}

#endif
