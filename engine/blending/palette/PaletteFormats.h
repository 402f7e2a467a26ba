// The output pixel formats as the palette method sees them: what it adds to the common
// format description.
#pragma once

#include "engine/base/OutputFormat.h"

namespace orvane::matting {

struct PaletteFormat8 : Output8 {
    static constexpr float kAlphaFactor = 255.99f;
    // The 8-bit member maps output columns onto the workspace through the reciprocal of the
    // column scale (rounded to float), the 16-bit members by division.
    static constexpr bool kColumnsByReciprocal = true;
};

struct PaletteFormat16 : Output16 {
    static constexpr float kAlphaFactor = 65535.99f;
    static constexpr bool kColumnsByReciprocal = false;
};

struct PaletteFormat16Half : Output16Half {
    static constexpr float kAlphaFactor = 32768.99f;
    static constexpr bool kColumnsByReciprocal = false;
};

} // namespace orvane::matting
