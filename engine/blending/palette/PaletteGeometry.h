// How the palette method maps output pixels (full resolution) onto workspace pixels (the
// status array's resolution), given the scale pair: output pixels per workspace pixel.
// Each mapping is tabulated once per output row and column, clamped into the region.
#pragma once

#include <vector>

#include "engine/base/IndexRect.h"

namespace orvane::matting {

// The output pixels of a workspace region: rows trunc(r0 sy) to trunc((r1 + 1) sy - 1),
// columns likewise (bounds exchanged when reversed), clipped to `view`.
IndexRect paletteOutputRect(const IndexRect& region, float rowScale, float columnScale, const IndexRect& view);

// Per output index from `first` to `last`: floor((i + 0.5) / scale - 0.5) in double, clamped
// into [lo, hi]; the workspace pixel whose statuses decide whether the pixel is solved.
std::vector<int> nearestWorkspaceIndices(int first, int last, float scale, int lo, int hi);

// Per output index: trunc((i + 0.5) / scale) in single precision, clamped into [lo, hi]; the
// workspace pixel of a neighbour in the keep-edge completion.
std::vector<int> coveringWorkspaceIndices(int first, int last, float scale, int lo, int hi);

// The two workspace pixels of one dimension that bilinear weights blend at an output pixel,
// their weights, and the nearest workspace pixel (the lower one before clamping).
struct BilinearTaps {
    int lower = 0, upper = 0;
    float lowerWeight = 1.0f, upperWeight = 0.0f;
    int nearest = 0;
};

// The taps at workspace position p (a pixel's centre in workspace units) in [lo, hi].
BilinearTaps bilinearTaps(float p, int lo, int hi);

// Per output index, the taps at p = (i + 0.5) / scale, or (i + 0.5) x (1 / scale) with the
// reciprocal rounded to float when `byReciprocal`; p is rounded to float.
std::vector<BilinearTaps> bilinearTapsOf(int first, int last, float scale, bool byReciprocal, int lo, int hi);

} // namespace orvane::matting
