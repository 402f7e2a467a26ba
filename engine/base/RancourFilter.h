// Rank filters over a window of any shape: each output pixel becomes the value at a rank
// fraction (0 = minimum, 0.5 = median, 1 = maximum) of the input pixels under the set
// elements of a kernel, interpolating between neighbouring ranks. A running histogram slides
// along each row, so a pixel costs only the pixels entering and leaving the window.
//
// Common rules:
//  - The kernel's non-zero elements form the window; its index (i, j) is an offset from the
//    output position. An empty kernel writes 0 over the valid rectangle.
//  - Every input value must lie in [lo, hi] (the histogram's bins); std::out_of_range is
//    thrown before anything is written otherwise. p is clamped to [0, 1].
//  - Only the valid rectangle, the positions whose whole window lies inside the input, is
//    written; the caller makes the output cover it. It is returned, empty when the input is
//    smaller than the kernel (then nothing is written or reported).
//  - After each row whose index is a multiple of 256 the span's receiver, if any, is told the
//    share of rows done (the span's current fraction stays as it is); a cancellation thrown
//    from there leaves the output partly written.
//  - Calls share nothing, so several may run at once on different threads.
#pragma once

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <utility>

using RankPair = blitz::TinyVector<std::uint8_t, 2>;

// output(z) = rank value at p of { input(z + k) : kernel(k) != 0 }.
template <typename T>
IndexRect rancourFilterCore(const blitz::Array<T, 2>& output, const blitz::Array<T, 2>& input,
                            const blitz::Array<std::int32_t, 2>& kernel, float p, int lo, int hi,
                            ProgressSpan span);

// output(z) = rank value at p of { input(z - k) : kernel(k) != 0 }: the kernel reflected through
// its origin. Rows and columns are walked from the last to the first.
template <typename T>
IndexRect rancourFilter(const blitz::Array<T, 2>& output, const blitz::Array<T, 2>& input,
                        const blitz::Array<std::int32_t, 2>& kernel, float p, int lo, int hi,
                        ProgressSpan span);

// The rank values at p.first and p.second of { input(z + k) : kernel(k) != 0 } into the first
// and the second byte of output(z), from one histogram pass.
IndexRect rancourFilterB(const blitz::Array<RankPair, 2>& output, const blitz::Array<std::uint8_t, 2>& input,
                         const blitz::Array<std::int32_t, 2>& kernel, std::pair<float, float> p, int lo, int hi,
                         ProgressSpan span);
