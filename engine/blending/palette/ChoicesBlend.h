// The palette method of Generate mask ("Complex Hair Blending") for one blending region:
// keep and delete palettes from the region's Keep and Delete pixels, a foreground and a
// background colour per pixel to be blended, both smoothed by a 3 x 3 median, then the
// output colour with the background share removed and its alpha.
//
// What the caller prepares: the in-pass mark 0x80 on the status bytes of the region's pixels
// and the settled mark 0x40 on those not to be blended again. The pipeline only reads the
// status array; the caller settles the region's pixels afterwards. Output pixels that the
// pipeline does not resolve keep what they held.
#pragma once

#include <string>

#include <blitz/array.h>

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/palette/PaletteFormats.h"

namespace orvane::matting {

struct PaletteBlendParams {
    float rowScale = 1.0f;    // output pixels per workspace pixel, rows
    float columnScale = 1.0f; // and columns
    float keepPaletteSize = 0.5f;   // 0..1; larger gives more keep clusters
    float deletePaletteSize = 0.5f; // 0..1; larger gives more delete clusters
};

// The split distance of a palette size v, in 8-bit steps: 215 (1 - v)^5 + 5.
double paletteSplitDistance(float paletteSize);

// True when some position of the two arrays' common index rectangle has (first & a) != 0 and
// (second & b) == 0; scans rows, then columns, in ascending order.
bool anyFlaggedWithout(const StatusArray& first, int a, const StatusArray& second, int b);

// Resolves the region. `output` and `source` are views over the same rectangle in output
// coordinates (the images' own indices); `status` is the status array at workspace
// resolution and `region` the region's rectangle in it (clipped to the status array).
//
// Returns 0 when the region was processed or had nothing to blend, and 1 when the
// per-pixel solve failed because a side has no sample in the pass: then the output is
// untouched and `failure`, when given, receives the reason ("Empty foreground palette", or
// when only the delete side is empty "Empty background palette"); the caller must report
// it. Cancellation and allocation failures propagate.
//
// Progress: 0.05, the keep palette up to 0.1, the delete palette up to 0.2, the solve up
// to 0.85, the smoothing up to 0.9, the output up to 0.95, and 0.98 at the end.
template <typename Format>
int choicesBlend(const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                 const IndexRect& region, const PaletteBlendParams& params, ProgressSpan span,
                 std::string* failure = nullptr);

} // namespace orvane::matting
