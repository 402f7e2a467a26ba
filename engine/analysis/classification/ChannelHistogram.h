// The histogram of one feature channel around one cell, and the arithmetic on it:
// the adaptive bin width, re-binning into a wider histogram, copying.
#pragma once

#include "engine/analysis/classification/HistogramBinPool.h"

#include <bit>
#include <cstdint>

namespace classification {

// The histogram of one channel's 8-bit values over the window of one cell.
// Bin k counts the values k * 2^shift .. (k + 1) * 2^shift - 1; the bins run from
// firstBin() = low >> shift to lastBin() = high >> shift. The counts live in a
// HistogramBinPool that belongs to the array holding the histogram, so every operation
// that may give a histogram new bins takes that pool. A default histogram has no bins.
// The record is kept to 24 bytes: a cell grid may hold tens of millions of them.
// A plain copy of the record shares the bins; copyHistogram gives the copy its own.
struct Histogram1D {
    std::int32_t* binData = nullptr; // bin firstBin() at binData[0]; null when there are no bins
    std::uint8_t low = 0;            // smallest value covered
    std::uint8_t high = 0;           // largest value covered
    std::int8_t shift = 0;           // bin width as a power of two
    std::int32_t firstMode = 0;      // index of the first mode in the channel's mode list
    std::int32_t modeEnd = 0;        // one past the index of the last mode
    std::int32_t bestMode = -1;      // the mode with the deepest valley; -1 with a single mode

    bool hasBins() const { return binData != nullptr; }
    int firstBin() const { return low >> shift; }
    int lastBin() const { return high >> shift; }
    int binCount() const { return hasBins() ? lastBin() - firstBin() + 1 : 0; }
    std::int32_t& bin(int k) { return binData[k - firstBin()]; }
    std::int32_t bin(int k) const { return binData[k - firstBin()]; }
};
static_assert(sizeof(Histogram1D) == 24, "cell grids rely on a compact histogram record");

// The bin width rule's parameters: at most 2^bits + 1 bins, never a shift below minShift.
struct HistogramParams {
    std::int32_t bits = 0;
    std::int32_t minShift = 0;
};

// The smallest bin width, as a power of two, that keeps a value range within the bin limit.
// (Inline, like addRebinnedInto: the cell histogram pass calls both for every cell.)
inline int histogramShift(int low, int high, const HistogramParams& params)
{
    const int span = high - low;
    const unsigned divisor = span >= 2 ? unsigned(span) : 1u;
    const int exponent = int(std::bit_width(divisor)) - 1;
    const int shift = exponent - params.bits + 1;
    return shift > params.minShift ? shift : params.minShift;
}

// Gives `h` the range low..high with the given shift. Its storage is kept when the number
// of bins is unchanged (then so are the counts), otherwise replaced by undefined counts.
void setHistogramRange(Histogram1D& h, int low, int high, int shift, HistogramBinPool& pool);

// Returns the bins of `h` to the pool; `h` then has no bins.
void emptyHistogram(Histogram1D& h, HistogramBinPool& pool);

// Adds every bin i of `from` into bin i >> (result.shift - from.shift) of `result`, whose
// range must cover from's and whose shift must be at least from's.
inline void addRebinnedInto(Histogram1D& result, const Histogram1D& from)
{
    const int rebin = result.shift - from.shift;
    const int first = from.firstBin();
    const int resultFirst = result.firstBin();
    const int count = from.binCount();
    const std::int32_t* in = from.binData;
    std::int32_t* out = result.binData;
    if (rebin == 0) {
        out += first - resultFirst;
        for (int k = 0; k < count; ++k)
            out[k] += in[k];
        return;
    }
    for (int k = 0; k < count; ++k)
        out[((first + k) >> rebin) - resultFirst] += in[k];
}

// destination takes the source's range, shift and counts (no bins when the source has
// none); its mode fields are left as they are.
void copyHistogram(Histogram1D& destination, const Histogram1D& source, HistogramBinPool& pool);

// Every count divided by 2^k, rounding towards minus infinity.
void shiftBinsRight(Histogram1D& h, int k);

} // namespace classification
