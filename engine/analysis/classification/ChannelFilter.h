// The first stage of the analysis: from the session's RGBA image, the six-feature analysis image
// that every later stage reads. Each colour channel is reduced to a few bits and smoothed by a
// disc-shaped rank-order opening (removing small bright detail) and closing (removing small dark
// detail). The work runs on worker threads in bands of rows of each channel.
#pragma once

#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>

namespace classification {

struct ChannelFilterParams {
    std::int32_t discSize = 0;     // the disc's diameter minus 1; 0 keeps the raw channels
    std::int32_t maxBits = 8;      // bits kept per channel before filtering, 0 to 8
    float rankFraction = 1.0f / 6; // the low rank of the filters; the high one is 1 minus it
};

// The disc window of the filters: (a + 1) x (a + 1) elements indexed from 0, set where the
// element lies within the disc inscribed in the square.
blitz::Array<std::int32_t, 2> discKernel(std::int32_t discSize);

// destination = source >> shift, element by element; both views have the same index range.
void quantiseChannel(const blitz::Array<std::uint8_t, 2>& destination, const blitz::Array<std::uint8_t, 2>& source,
                     int shift);

// The analysis image of `image`, over the same index range. For channel k (byte 2 - k of each
// pixel), byte k is the rank-order opening and byte k + 3 the closing of the channel reduced to
// maxBits bits: a first pass takes the low and high ranks over the disc reaching towards higher
// indices, a second the high rank of the low ranks and the low rank of the high ones over the
// disc reaching towards lower indices, so the result is centred on the pixel. Edges are
// replicated outward. Reports through `span` the share of the bands filtered (each of the two
// passes half of it). Throws LmExCancel or the worker failure text as the worker pattern does,
// std::bad_alloc when the image's arrays cannot be allocated.
blitz::Array<AnalysisPixel, 2> filterChannels(const blitz::Array<ImagePixel8, 2>& image,
                                             const ChannelFilterParams& params, ProgressSpan span = {});

} // namespace classification
