// Sliding-window combination along the rows of a two-dimensional array at a cost per
// element that does not depend on the window length.
//
// Each line (one column of the array) is cut into blocks of k elements. A running
// combination from each block start (forward) and one from each block end (backward) are
// kept in two line buffers; every window of k elements spans at most two blocks, so it is
// one backward value combined with one forward value. The operation must be associative
// and commutative, because the backward run combines in reverse order.
//
// A run along the second index is obtained by passing transposed views of both arrays.
#pragma once

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// The combining operation is a function object: combine(a, b) returns a combined with b.
// This one gives 1 when either value is non-zero. A block start or a window of one element
// copies the source value unchanged, so with k = 1 the values pass through as they are.
struct LogicalOrLineOp {
    template <typename T>
    T operator()(T a, T b) const { return (a != 0 || b != 0) ? T(1) : T(0); }
};

inline constexpr const char* kConvolveLineCheckpoint =
    "include/morphology/convolve: 312:\n(before [convolve line fast]): ";

// Running combinations of n elements read at `in` with stride `inStride`, restarting at
// block boundaries: the first block holds blockLength - phase elements, every later one
// blockLength. out[p] combines the input from the start of p's block up to p.
// 0 <= phase < blockLength.
template <typename T, typename Combine>
void blockRunningCombine(T* out, std::ptrdiff_t outStride, const T* in, std::ptrdiff_t inStride,
                         std::ptrdiff_t n, int phase, int blockLength, const Combine& combine)
{
    int leftInBlock = 0;
    for (std::ptrdiff_t p = 0; p < n; ++p) {
        const T& s = in[p * inStride];
        T& o = out[p * outStride];
        if (p == 0 || leftInBlock == 0) {
            o = s;
            leftInBlock = (p == 0 ? blockLength - phase : blockLength) - 1;
        } else {
            o = combine(out[(p - 1) * outStride], s);
            --leftInBlock;
        }
    }
}

// For every (r, i) of the returned rectangle:
//   destination(r, i) = combine(source(r - k + 1, i), ..., source(r, i)).
// The rectangle is the source's domain without its first k - 1 rows; when it is empty
// nothing is written or reported. Elements of the destination outside it are untouched,
// and the destination must contain it. Each source line is read completely before the
// destination line is written, so source and destination may share storage.
// After every line whose index is a multiple of 128 the fraction of lines done is
// reported through `span`. k must be at least 1.
template <typename T, typename Combine>
IndexRect convolveLineFast(blitz::Array<T, 2> destination, const blitz::Array<T, 2>& source, int k, Combine combine,
                           ProgressSpan span)
{
    assert(k >= 1);
    const IndexRect result(source.lbound(0) + k - 1, source.lbound(1), source.ubound(0), source.ubound(1));
    if (result.empty())
        return result;

    const std::ptrdiff_t lineLength = source.extent(0);
    std::vector<T> forward(static_cast<std::size_t>(lineLength));
    std::vector<T> backward(static_cast<std::size_t>(lineLength));
    // The backward run walks the line from its end; this phase makes its blocks coincide
    // with the forward blocks, which start at the line's first element.
    const int backwardPhase = k - 1 - static_cast<int>((lineLength - 1) % k);
    const std::ptrdiff_t sourceStride = source.stride(0);
    const std::ptrdiff_t destinationStride = destination.stride(0);
    const float lineCount = float(std::int64_t(result.uboundColumn) - result.lboundColumn + 1);

    for (int i = result.lboundColumn; i <= result.uboundColumn; ++i) {
        const T* line = &source(source.lbound(0), i);
        blockRunningCombine(forward.data(), 1, line, sourceStride, lineLength, 0, k, combine);
        blockRunningCombine(backward.data() + (lineLength - 1), -1, line + (lineLength - 1) * sourceStride,
                            -sourceStride, lineLength, backwardPhase, k, combine);

        T* out = &destination(result.lboundRow, i);
        int offsetInBlock = 0;
        for (std::ptrdiff_t j = 0; j + k <= lineLength; ++j) {
            if (offsetInBlock == 0)
                out[j * destinationStride] = backward[std::size_t(j)];
            else
                out[j * destinationStride] = combine(backward[std::size_t(j)], forward[std::size_t(j + k - 1)]);
            if (++offsetInBlock == k)
                offsetInBlock = 0;
        }

        if ((i & 127) == 0)
            span.set(float(std::int64_t(i) - result.lboundColumn + 1) / lineCount, kConvolveLineCheckpoint);
    }
    return result;
}
