// The 3 x 3 per-channel median with which the palette method smooths its foreground and
// background colour images, for 8- and 16-bit samples.
#pragma once

#include <array>
#include <cstdint>

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

namespace orvane::matting {

template <typename T>
using ColourImage = blitz::Array<blitz::TinyVector<T, 3>, 2>; // R, G, B

template <typename T>
class ColourMedian {
public:
    // Working arrays for colour images over `rect` (non-empty), reused for every image.
    explicit ColourMedian(const IndexRect& rect);

    // Each pixel of `image` over the rectangle becomes, per channel, the median of its 3 x 3
    // neighbourhood, the rectangle's edge pixels repeated beyond it. Reports reports[0..2]
    // after the three channel passes and reports[3] at the end.
    void smooth(const ColourImage<T>& image, ProgressSpan& span, const std::array<float, 4>& reports);

private:
    // Channel k of `image` over the rectangle becomes the median of the padded image's.
    void selectMedians(const ColourImage<T>& image, int k, ProgressSpan span) const;

    IndexRect rect_;
    ColourImage<T> padded_; // the image with its edge pixels repeated one pixel beyond it
};

} // namespace orvane::matting
