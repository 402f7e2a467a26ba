// The output pixel formats as the palette method sees them: what it adds to the common
// format description.
//
// kSampleScale is one 8-bit step in the format's samples (1, 257, or 32768 / 255 for the half
// scale). The palettes and the solve hold colours in 8-bit steps (PaletteSteps.h: samples
// divided by it, the solved colours widened back by it), and the output stage's colour
// distances, given in 8-bit steps, are multiplied by it, so that the same picture cuts out
// alike in every format.
#pragma once

#include "engine/base/OutputFormat.h"

namespace orvane::matting {

struct PaletteFormat8 : Output8 {
    static constexpr float kAlphaFactor = 255.99f;
    static constexpr double kSampleScale = 1.0;
    // The 8-bit member maps output columns onto the workspace through the reciprocal of the
    // column scale (rounded to float), the 16-bit members by division.
    static constexpr bool kColumnsByReciprocal = true;
};

struct PaletteFormat16 : Output16 {
    static constexpr float kAlphaFactor = 65535.99f;
    static constexpr double kSampleScale = 257.0;
    static constexpr bool kColumnsByReciprocal = false;
};

struct PaletteFormat16Half : Output16Half {
    static constexpr float kAlphaFactor = 32768.99f;
    static constexpr double kSampleScale = 32768.0 / 255.0;
    static constexpr bool kColumnsByReciprocal = false;
};

} // namespace orvane::matting
