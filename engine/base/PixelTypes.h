// Element types of the engine's pixel arrays. Each is a small fixed vector so that a
// Blitz++ array of them can be split into single-channel views (`array[k]`) that keep
// the pixel stride.
#pragma once

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include <cstdint>

// One pixel of a four-channel image with 8-bit channels; the alpha is byte 3 and colour
// channel k (k = 0, 1, 2) of the analysis is byte 2 - k.
using ImagePixel8 = blitz::TinyVector<std::uint8_t, 4>;
// One pixel of a four-channel image with 16-bit channels (full scale 0xffff or 0x8000);
// the alpha is channel 3.
using ImagePixel16 = blitz::TinyVector<std::uint16_t, 4>;
inline constexpr int kAlphaChannel = 3;

// One pixel of the analysis image: bytes 0 to 2 the rank-order openings and bytes 3 to 5
// the closings of colour channels 0 to 2.
using AnalysisPixel = blitz::TinyVector<std::uint8_t, 6>;
inline constexpr int kAnalysisChannels = 6;

// One record of the gradient image: byte 0 the upper score (the flooding priority of the
// segment labelling), byte 1 the lower score (the flood level of Auto complex), byte 2 the
// local edge width in pixels.
using GradientRecord = blitz::TinyVector<std::uint8_t, 3>;
inline constexpr int kGradientPriority = 0;
inline constexpr int kGradientLevel = 1;
inline constexpr int kGradientEdgeWidth = 2;

static_assert(sizeof(ImagePixel8) == 4 && sizeof(ImagePixel16) == 8);
static_assert(sizeof(AnalysisPixel) == 6 && sizeof(GradientRecord) == 3);
