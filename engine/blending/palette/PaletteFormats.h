// The three output pixel formats of the palette method: one algorithm over a sample type and
// a full scale (the value of full intensity and of opaque alpha). Samples are used in their
// own scale without rescaling.
#pragma once

#include <cstdint>

#include "engine/base/PixelTypes.h"

namespace orvane::matting {

struct PaletteFormat8 {
    using Sample = std::uint8_t;
    using Pixel = ImagePixel8;
    static constexpr int kFullScale = 255;
    static constexpr float kAlphaFactor = 255.99f;
    // The 8-bit member maps output columns onto the workspace through the reciprocal of the
    // column scale (rounded to float), the 16-bit members by division.
    static constexpr bool kColumnsByReciprocal = true;
};

struct PaletteFormat16 {
    using Sample = std::uint16_t;
    using Pixel = ImagePixel16;
    static constexpr int kFullScale = 65535;
    static constexpr float kAlphaFactor = 65535.99f;
    static constexpr bool kColumnsByReciprocal = false;
};

struct PaletteFormat16Half {
    using Sample = std::uint16_t;
    using Pixel = ImagePixel16;
    static constexpr int kFullScale = 32768;
    static constexpr float kAlphaFactor = 32768.99f;
    static constexpr bool kColumnsByReciprocal = false;
};

} // namespace orvane::matting
