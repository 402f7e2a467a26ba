/*
 * Computes rank values such as medians over a sliding window by keeping a histogram of the pixels
 * under it. The public functions differ only in how they prepare arrays and fractions; they all
 * end in filterWindows. That checks the arguments, turns the kernel into memory offsets and builds
 * the histogram afresh for each row, after which one tracker per requested rank follows its bin
 * from column to column. At each step the counts change first, then reseek runs, then value,
 * because a tracker's bin may be stale in between.
 */
#include "engine/base/RancourFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Kernel = blitz::Array<std::int32_t, 2>;

// Where the rank value lies among the n window values: the 1-based ranks `low` and `high` and
// the fraction between them. Ranks within 0.001 of a whole number snap onto it (low == high).
struct RankTarget {
    std::uint32_t low, high;
    float frac;
};

// With n = 4 and p = 0.5, x is 2.5, so low is 2, high is 3 and frac is 0.5; with n = 9, x is 5 and
// both ranks are 5. The clamp keeps the ranks within 1..n, which the bin searches rely on to stop.
// n must be at least 1, since n - 1 would wrap at 0.
RankTarget rankTarget(float p, std::uint32_t n)
{
    const float x = float(n - 1) * std::clamp(p, 0.0f, 1.0f) + 1.0f;
    const auto low = static_cast<std::uint32_t>(std::floor(x + 0.001f));
    const auto high = static_cast<std::uint32_t>(std::ceil(x - 0.001f));
    return {low, high, x - float(low)};
}

// Follows one rank through a sliding histogram: `bin` is the smallest bin whose cumulative
// count `atOrBelow` reaches the low rank.
struct RankTracker {
    RankTarget target;
    int bin = 0;
    std::uint32_t atOrBelow = 0;

    // Stops inside the histogram because its counts add up to the window size, which low does not
    // exceed.
    void seekFromFirstBin(const std::uint32_t* h)
    {
        bin = 0;
        atOrBelow = h[0];
        while (atOrBelow < target.low)
            atOrBelow += h[++bin];
    }
    // The comparison counts as 0 or 1: only values at or below the current bin change the
    // cumulative count. The bin itself stays put until reseek.
    void removed(int b) { atOrBelow -= b <= bin; }
    void added(int b) { atOrBelow += b <= bin; }
    void reseek(const std::uint32_t* h)
    {
        if (atOrBelow < target.low) {
            while (atOrBelow < target.low)
                atOrBelow += h[++bin];
        } else {
            // Steps down while the bins below the current one still reach the low rank by
            // themselves. Since low is at least 1, this ends at bin 0 at the latest.
            while (atOrBelow - h[bin] >= target.low)
                atOrBelow -= h[bin--];
        }
    }
    // The rank value as a bin, interpolated towards the next occupied bin when the high rank
    // lies beyond this one.
    int value(const std::uint32_t* h) const
    {
        if (atOrBelow >= target.high)
            return bin;
        // Here the count equals the low rank exactly, so the high rank lies in the next occupied
        // bin, which must exist. For values 10, 10, 14, 20 with lo = 0 and p = 0.5, bin is 10 and
        // d becomes 4, giving 10 + int(0.5 * 4 + 0.5) = 12.
        int d = 1;
        while (h[bin + d] == 0)
            ++d;
        return bin + static_cast<int>(target.frac * float(d) + 0.5f);
    }
};

// Input element offsets of the window, relative to the input element at the output position.
struct WindowOffsets {
    std::vector<std::ptrdiff_t> all;      // every window element
    std::vector<std::ptrdiff_t> entering; // enter when the window moves one column right
    std::vector<std::ptrdiff_t> leaving;  // leave when the window moves one column right
};

WindowOffsets windowOffsets(const Kernel& kernel, std::ptrdiff_t rowStride, std::ptrdiff_t columnStride)
{
    WindowOffsets w;
    const int j0 = kernel.lbound(1), j1 = kernel.ubound(1);
    for (int i = kernel.lbound(0); i <= kernel.ubound(0); ++i)
        for (int j = j0; j <= j1; ++j) {
            if (kernel(i, j) == 0)
                continue;
            const std::ptrdiff_t offset = i * rowStride + j * columnStride;
            w.all.push_back(offset);
            // Only the ends of each horizontal run of set elements change in a step. For a kernel
            // row 1 1 0 1 at columns 0 to 3, columns 1 and 3 enter and columns -1 and 2 leave, all
            // relative to the new position.
            if (j == j1 || kernel(i, j + 1) == 0)
                w.entering.push_back(offset);
            if (j == j0 || kernel(i, j - 1) == 0)
                w.leaving.push_back(offset - columnStride);
        }
    return w;
}

// The positions whose window z + k lies inside the input.
IndexRect coreValidRect(const IndexRect& input, const Kernel& kernel)
{
    // Uses the kernel's full index range, zero elements included. Input rows 0..9 with kernel rows
    // -1..1 give valid rows 1..8.
    return IndexRect(input.lboundRow - kernel.lbound(0), input.lboundColumn - kernel.lbound(1),
                     input.uboundRow - kernel.ubound(0), input.uboundColumn - kernel.ubound(1));
}

template <typename T>
bool valuesWithin(const blitz::Array<T, 2>& input, int lo, int hi)
{
    // A range that covers the whole element type needs no scan.
    if (lo <= int(std::numeric_limits<T>::min()) && hi >= int(std::numeric_limits<T>::max()))
        return true;
    const T* data = input.data();
    const std::ptrdiff_t s0 = input.stride(0), s1 = input.stride(1);
    for (int r = 0; r < input.extent(0); ++r)
        for (int c = 0; c < input.extent(1); ++c) {
            const int v = data[r * s0 + c * s1];
            if (v < lo || v > hi)
                return false;
        }
    return true;
}

// Bins and output pixels are later addressed through raw pointers without bounds checks, so these
// tests must come before the first access.
template <typename T, typename Out>
void checkArguments(const blitz::Array<Out, 2>& output, const blitz::Array<T, 2>& input, const IndexRect& valid,
                    int lo, int hi)
{
    if (lo > hi)
        throw std::out_of_range("rank filter: empty value range");
    if (intersectRect(valid, domainOf(output)) != valid)
        throw std::out_of_range("rank filter: output does not cover the valid rectangle");
    if (!valuesWithin(input, lo, hi))
        throw std::out_of_range("rank filter: input value outside the value range");
}

template <typename T>
void store(T& out, const std::array<int, 1>& values)
{
    out = static_cast<T>(values[0]);
}

void store(RankPair& out, const std::array<int, 2>& values)
{
    out[0] = static_cast<std::uint8_t>(values[0]);
    out[1] = static_cast<std::uint8_t>(values[1]);
}

// The one body of all the rank filters: N rank values per window from one sliding histogram.
template <typename T, typename Out, std::size_t N>
IndexRect filterWindows(const blitz::Array<Out, 2>& output, const blitz::Array<T, 2>& input, const Kernel& kernel,
                        const std::array<float, N>& fractions, int lo, int hi, ProgressSpan span)
{
    const IndexRect valid = coreValidRect(domainOf(input), kernel);
    if (valid.empty())
        return valid;
    checkArguments(output, input, valid, lo, hi);

    const std::ptrdiff_t inRowStride = input.stride(0), inColumnStride = input.stride(1);
    const std::ptrdiff_t outRowStride = output.stride(0), outColumnStride = output.stride(1);
    const T* in = input.data();
    // The array is const only as a handle; its elements are the destination. They must not overlap
    // the input, which is read again after neighbouring results are stored.
    Out* out = const_cast<Out*>(output.data());
    auto inIndex = [&](int r, int c) {
        return (r - input.lbound(0)) * inRowStride + (c - input.lbound(1)) * inColumnStride;
    };
    auto outIndex = [&](int r, int c) {
        return (r - output.lbound(0)) * outRowStride + (c - output.lbound(1)) * outColumnStride;
    };

    const WindowOffsets window = windowOffsets(kernel, inRowStride, inColumnStride);
    // Must return before rankTarget, which needs at least one element. No progress is reported on
    // this path.
    if (window.all.empty()) {
        for (int r = valid.lboundRow; r <= valid.uboundRow; ++r)
            for (int c = valid.lboundColumn; c <= valid.uboundColumn; ++c)
                store(out[outIndex(r, c)], std::array<int, N>{});
        return valid;
    }

    std::array<RankTracker, N> ranks;
    for (std::size_t k = 0; k < N; ++k)
        ranks[k].target = rankTarget(fractions[k], std::uint32_t(window.all.size()));
    std::vector<std::uint32_t> histogram(std::size_t(hi - lo) + 1);
    std::uint32_t* h = histogram.data();
    std::array<int, N> values;
    auto storeRanks = [&](std::ptrdiff_t at) {
        for (std::size_t k = 0; k < N; ++k)
            values[k] = ranks[k].value(h) + lo;
        store(out[at], values);
    };

    const float rows = float(valid.rows());
    for (int r = valid.lboundRow; r <= valid.uboundRow; ++r) {
        std::fill(histogram.begin(), histogram.end(), 0u);
        std::ptrdiff_t at = inIndex(r, valid.lboundColumn);
        for (std::ptrdiff_t offset : window.all)
            ++h[in[at + offset] - lo];
        for (RankTracker& rank : ranks)
            rank.seekFromFirstBin(h);
        std::ptrdiff_t outAt = outIndex(r, valid.lboundColumn);
        storeRanks(outAt);

        for (int c = valid.lboundColumn + 1; c <= valid.uboundColumn; ++c) {
            // Moves first, because both offset lists are relative to the new position.
            at += inColumnStride;
            outAt += outColumnStride;
            for (std::ptrdiff_t offset : window.leaving) {
                const int b = in[at + offset] - lo;
                --h[b];
                for (RankTracker& rank : ranks)
                    rank.removed(b);
            }
            for (std::ptrdiff_t offset : window.entering) {
                const int b = in[at + offset] - lo;
                ++h[b];
                for (RankTracker& rank : ranks)
                    rank.added(b);
            }
            for (RankTracker& rank : ranks)
                rank.reseek(h);
            storeRanks(outAt);
        }

        // Valid rows 1..512 report 256/512 after row 256 and 1 after row 512. Calling the receiver
        // directly skips the cancel point in set().
        if ((r & 255) == 0 && span.receiver())
            span.receiver()->setProgress(span.map(float(r - valid.lboundRow + 1) / rows), "");
    }
    return valid;
}

// A view of `a` mirrored through the origin: element x of the view is a(-x).
template <typename T>
blitz::Array<T, 2> mirrored(const blitz::Array<T, 2>& a)
{
    // Shares the storage of `a`, so writes reach the original. Bounds 0..9 become -9..0, and
    // element -3 is a(3).
    blitz::Array<T, 2> m = a;
    m.reverseSelf(0);
    m.reverseSelf(1);
    m.reindexSelf(blitz::TinyVector<int, 2>(-a.ubound(0), -a.ubound(1)));
    return m;
}

} // namespace

template <typename T>
IndexRect rancourFilterCore(const blitz::Array<T, 2>& output, const blitz::Array<T, 2>& input, const Kernel& kernel,
                            float p, int lo, int hi, ProgressSpan span)
{
    return filterWindows(output, input, kernel, std::array<float, 1>{p}, lo, hi, span);
}

template <typename T>
IndexRect rancourFilter(const blitz::Array<T, 2>& output, const blitz::Array<T, 2>& input, const Kernel& kernel,
                        float p, int lo, int hi, ProgressSpan span)
{
    // Mirroring both arrays turns z + k into z - k while the kernel stays as it is. Negating the
    // returned rectangle swaps its lower and upper bounds.
    const IndexRect m = rancourFilterCore(mirrored(output), mirrored(input), kernel, p, lo, hi, span);
    return IndexRect(-m.uboundRow, -m.uboundColumn, -m.lboundRow, -m.lboundColumn);
}

IndexRect rancourFilterB(const blitz::Array<RankPair, 2>& output, const blitz::Array<std::uint8_t, 2>& input,
                         const Kernel& kernel, std::pair<float, float> p, int lo, int hi, ProgressSpan span)
{
    return filterWindows(output, input, kernel, std::array<float, 2>{p.first, p.second}, lo, hi, span);
}

// The templates are defined only here, so callers can link just these element types.
template IndexRect rancourFilterCore(const blitz::Array<std::uint8_t, 2>&, const blitz::Array<std::uint8_t, 2>&,
                                     const Kernel&, float, int, int, ProgressSpan);
template IndexRect rancourFilterCore(const blitz::Array<std::uint16_t, 2>&, const blitz::Array<std::uint16_t, 2>&,
                                     const Kernel&, float, int, int, ProgressSpan);
template IndexRect rancourFilter(const blitz::Array<std::uint8_t, 2>&, const blitz::Array<std::uint8_t, 2>&,
                                 const Kernel&, float, int, int, ProgressSpan);
template IndexRect rancourFilter(const blitz::Array<std::uint16_t, 2>&, const blitz::Array<std::uint16_t, 2>&,
                                 const Kernel&, float, int, int, ProgressSpan);
