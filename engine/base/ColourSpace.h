// The colour workspace's channels: the six 8-bit values a pixel is described by (hue,
// lightness and saturation; red, green and blue), the single-precision RGB to HLS conversion
// that yields them, and the bit replication that turns a coarse bin back into an 8-bit value.
// Colours are packed as 0xAARRGGBB (the alpha byte is ignored). Pure functions, safe to call
// from any thread; the colour map and the highlight passes share them, so a colour's map
// cell and its highlight always agree.
#ifndef TW_ENGINE_BASE_COLOURSPACE_H
#define TW_ENGINE_BASE_COLOURSPACE_H

#include <cstdint>

namespace Vn::colour {

// The HLS family (0..2) and the RGB family (3..5). A value outside 0..5 is a request with
// nothing to do.
enum channel : int32_t {
    hue = 0,
    lightness = 1,
    saturation = 2,
    red = 3,
    green = 4,
    blue = 5,
};

constexpr bool isValidChannel(int c)
{
    return c >= hue && c <= blue;
}

constexpr bool isHlsChannel(int c)
{
    return c >= hue && c <= saturation;
}

// Two different channels of one family: the twelve pairs a colour map, a histogram and a
// two-channel highlight exist for.
constexpr bool isSupportedPair(int first, int second)
{
    return isValidChannel(first) && isValidChannel(second) && first != second &&
           isHlsChannel(first) == isHlsChannel(second);
}

// The RGB channel that is not in a pair of two different RGB channels.
constexpr channel thirdRgbChannel(int first, int second)
{
    return channel(red + green + blue - first - second);
}

constexpr uint8_t redOf(uint32_t rgb)
{
    return uint8_t(rgb >> 16);
}
constexpr uint8_t greenOf(uint32_t rgb)
{
    return uint8_t(rgb >> 8);
}
constexpr uint8_t blueOf(uint32_t rgb)
{
    return uint8_t(rgb);
}

} // namespace Vn::colour

// Converts red, green, blue in `triple` to hue, lightness, saturation in place, each 0..255
// at scale 255 (the scale every caller passes). Greys have hue and saturation 0.
void rgbToHls(uint8_t triple[3], float scale);

// The hue byte rgbToHls computes for the colour, without the rest.
uint8_t hueOf(uint32_t rgb, float scale);

// The 8-bit value of one channel of the colour: the byte itself for red, green and blue, the
// rgbToHls value at scale 255 for hue, lightness and saturation; 0 for an invalid channel.
uint8_t channelValue(uint32_t rgb, Vn::colour::channel c);

// The 8-bit value a quantised value q (a channel value with k low bits dropped) stands for:
// q in the top 8 - k bits with its own bits repeated below, so the lowest bin expands to 0
// and the highest to 255. q itself for k = 0 and for k of 8 or more.
uint8_t expandQuantised(uint8_t q, unsigned k);

#endif
