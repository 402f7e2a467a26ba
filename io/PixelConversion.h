#ifndef TW_IO_PIXELCONVERSION_H
#define TW_IO_PIXELCONVERSION_H

#include "io/TwPixelView.h"

#include <algorithm>
#include <utility>

// 16-bit to 8-bit conversion of four-channel pixels, channel order kept. One kernel family
// (a pixel, or a run given by begin and end or by begin and count) serves both 16-bit
// scales; a position is the first channel of a pixel.

// The full 16-bit scale: white 65535; rounds to the nearest byte.
struct TwFullScale {
    static constexpr uchar toByte(quint16 v) { return uchar((quint32(v) + 128) / 257); }
};

// The image-editor host's 16-bit scale: white 32768. Values above white come only from a
// damaged or foreign buffer; they count as white rather than wrapping round to dark.
struct TwHostScale {
    static constexpr quint32 kWhite = 32768;
    static constexpr quint32 clamped(quint16 v) { return std::min<quint32>(v, kWhite); }
    static constexpr uchar toByte(quint16 v) { return uchar((clamped(v) * 255) >> 15); }
    static constexpr quint16 toFullScale(quint16 v) { return quint16((clamped(v) * 65535) >> 15); }
};

template <class Scale>
inline void twConvertPixel(const quint16* from, uchar* to)
{
    for (int channel = 0; channel < 4; ++channel)
        to[channel] = Scale::toByte(from[channel]);
}

// Converts the pixels from `begin` up to `end` into consecutive 8-bit pixels from `to`;
// answers the positions after the last pixel read and written.
template <class Scale>
inline std::pair<const quint16*, uchar*> twConvertRun(const quint16* begin, const quint16* end, uchar* to)
{
    for (; begin < end; begin += 4, to += 4)
        twConvertPixel<Scale>(begin, to);
    return {begin, to};
}

template <class Scale>
inline std::pair<const quint16*, uchar*> twConvertRun(const quint16* begin, qsizetype count, uchar* to)
{
    return twConvertRun<Scale>(begin, begin + 4 * count, to);
}

// Converts a whole 16-bit image of layout 2 (full scale) or 3 (host scale) into the 8-bit
// image of the same size: one run when neither has row padding, else row by row. False,
// converting nothing, for another layout.
bool twConvertImageTo8(const TwPixelView& from, int layout, const TwPixelView& to);

// Copies a host-scale image into a full-scale one of the same size.
void twConvertHostToFullScale(const TwPixelView& from, const TwPixelView& to);

// Rows of image files hold their channels as R, G, B, A. These reorder one row of `width`
// pixels from the memory order B, G, R, A; 16-bit samples leave in the byte order the
// file needs.
enum class TwSampleOrder { Host, BigEndian };
void twBgraRowToRgba8(const uchar* from, qint32 width, uchar* to);
void twBgraRowToRgba16(const quint16* from, qint32 width, quint16* to, TwSampleOrder order);

#endif
