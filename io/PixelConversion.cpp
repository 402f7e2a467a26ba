/*
 * Converts four-channel 16-bit images to 8 bits or to the full 16-bit scale, and reorders file
 * rows from B, G, R, A to R, G, B, A. The scale is picked once per image and the sample order once
 * per row, as template arguments, so the inner loops don't test for them. Sizes are not compared
 * here: the target needs room for every source pixel.
 */
#include "io/PixelConversion.h"

#include "engine/api/LmEngine.h"

#include <QtEndian>

namespace {

template <class Scale>
void convertImage(const TwPixelView& from, const TwPixelView& to)
{
    if (from.isUnpadded(8) && to.isUnpadded(4)) {
        // The count is widened before multiplying, as 50000 x 50000 pixels would overflow 32 bits.
        twConvertRun<Scale>(from.row16(0), qsizetype(from.width) * from.height, to.row(0));
        return;
    }
    for (qint32 y = 0; y < from.height; ++y)
        twConvertRun<Scale>(from.row16(y), from.width, to.row(y));
}

} // namespace

bool twConvertImageTo8(const TwPixelView& from, int layout, const TwPixelView& to)
{
    switch (layout) {
    case LmFormatRgba16:
        convertImage<TwFullScale>(from, to);
        return true;
    case LmFormatRgba16Half:
        convertImage<TwHostScale>(from, to);
        return true;
    default:
        return false;
    }
}

void twConvertHostToFullScale(const TwPixelView& from, const TwPixelView& to)
{
    for (qint32 y = 0; y < from.height; ++y) {
        const quint16* source = from.row16(y);
        quint16* target = to.row16(y);
        // Sample 16384 becomes 32767 and 32768 becomes 65535; anything higher is clamped to 65535
        // too.
        for (qsizetype channel = 0; channel < qsizetype(from.width) * 4; ++channel)
            target[channel] = TwHostScale::toFullScale(source[channel]);
    }
}

void twBgraRowToRgba8(const uchar* from, qint32 width, uchar* to)
{
    // The two rows must not overlap: in place, to[0] would overwrite from[0] before it is read for
    // to[2].
    for (const uchar* end = from + qsizetype(width) * 4; from < end; from += 4, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = from[3];
    }
}

namespace {

template <class Sample>
void reorderRow16(const quint16* from, qint32 width, quint16* to, Sample sample)
{
    for (const quint16* end = from + qsizetype(width) * 4; from < end; from += 4, to += 4) {
        to[0] = sample(from[2]);
        to[1] = sample(from[1]);
        to[2] = sample(from[0]);
        to[3] = sample(from[3]);
    }
}

} // namespace

void twBgraRowToRgba16(const quint16* from, qint32 width, quint16* to, TwSampleOrder order)
{
    if (order == TwSampleOrder::BigEndian)
        reorderRow16(from, width, to, [](quint16 v) { return qToBigEndian(v); });
    else
        reorderRow16(from, width, to, [](quint16 v) { return v; });
}
