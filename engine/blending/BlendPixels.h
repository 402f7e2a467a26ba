// Pixel and working-array element types of mask generation.
#pragma once

#include <blitz/array.h>

#include <cstdint>

// A four-channel image pixel (red, green, blue, alpha) in the samples of its format:
// 8-bit, or 16-bit for both 16-bit output formats.
template <typename Sample>
using RgbaPixel = blitz::TinyVector<Sample, 4>;
using Rgba8 = RgbaPixel<std::uint8_t>;
using Rgba16 = RgbaPixel<std::uint16_t>;

// The red, green and blue of a band colour estimate; always 8-bit.
using Rgb8 = blitz::TinyVector<std::uint8_t, 3>;

// The distances (from Keep, from Delete) of a workspace pixel; f / (f + b) is its
// geometric transparency.
using DistancePair = blitz::TinyVector<float, 2>;
