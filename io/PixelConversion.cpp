#include "io/PixelConversion.h"

#include "engine/api/LmEngine.h"

namespace {

template <class Scale>
void convertImage(const TwPixelView& from, const TwPixelView& to)
{
    if (from.isUnpadded(8) && to.isUnpadded(4)) {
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
        for (qsizetype channel = 0; channel < qsizetype(from.width) * 4; ++channel)
            target[channel] = TwHostScale::toFullScale(source[channel]);
    }
}
