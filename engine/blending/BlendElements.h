// Element types of the working arrays of mask generation.
#pragma once

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include <cstdint>

// The red, green and blue of a band colour estimate; always 8-bit.
using Rgb8 = blitz::TinyVector<std::uint8_t, 3>;

// The distances (from Keep, from Delete) of a workspace pixel; f / (f + b) is its
// geometric transparency.
using DistancePair = blitz::TinyVector<float, 2>;
