// The three pixel formats of the cut-out. Every blending pass is one algorithm over a
// sample type and a full scale (the value of white and of an opaque alpha); samples are
// used in their own units, never rescaled.
#pragma once

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include <cstdint>

template <typename SampleType, int fullScaleValue>
struct OutputFormat {
    using Sample = SampleType;
    using Pixel = blitz::TinyVector<Sample, 4>; // red, green, blue, alpha
    static constexpr int fullScale = fullScaleValue;
};

using Output8 = OutputFormat<std::uint8_t, 255>;
using Output16 = OutputFormat<std::uint16_t, 0xffff>;
using Output16Half = OutputFormat<std::uint16_t, 0x8000>;
