#include "engine/analysis/classification/ChannelHistogram.h"

#include "engine/base/ConvolveLine.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace classification {

void setHistogramRange(Histogram1D& h, int low, int high, int shift, HistogramBinPool& pool)
{
    const int oldCount = h.binCount();
    const int newCount = (high >> shift) - (low >> shift) + 1;
    std::int32_t* oldBins = h.binData;
    if (newCount != oldCount)
        h.binData = pool.acquire(newCount);
    h.low = std::uint8_t(low);
    h.high = std::uint8_t(high);
    h.shift = std::int8_t(shift);
    if (oldBins && oldBins != h.binData)
        pool.release(oldBins, oldCount);
}

void emptyHistogram(Histogram1D& h, HistogramBinPool& pool)
{
    if (!h.hasBins())
        return;
    const int count = h.binCount();
    std::int32_t* bins = h.binData;
    h.binData = nullptr;
    pool.release(bins, count);
}

void copyHistogram(Histogram1D& destination, const Histogram1D& source, HistogramBinPool& pool)
{
    if (!source.hasBins()) {
        emptyHistogram(destination, pool);
        destination.low = source.low;
        destination.high = source.high;
        destination.shift = source.shift;
        return;
    }
    setHistogramRange(destination, source.low, source.high, source.shift, pool);
    if (destination.binData != source.binData)
        std::memcpy(destination.binData, source.binData, std::size_t(source.binCount()) * sizeof(std::int32_t));
}

void fillBinsOutside(Histogram1D& h, int first, int last, std::int32_t value)
{
    for (int k = h.firstBin(); k < first && k <= h.lastBin(); ++k)
        h.bin(k) = value;
    for (int k = std::max(last + 1, h.firstBin()); k <= h.lastBin(); ++k)
        h.bin(k) = value;
}

void shiftBinsRight(Histogram1D& h, int k)
{
    std::int32_t* bins = h.binData;
    for (int i = 0, n = h.binCount(); i < n; ++i)
        bins[i] >>= k;
}

namespace {

// Both inputs already have the result's bin width: copy the lower-starting one, add the
// other over the overlap and copy it beyond. Bins between two disjoint ranges are zeroed.
void sumSameWidth(Histogram1D& result, const Histogram1D& a, const Histogram1D& b)
{
    const Histogram1D& lower = b.firstBin() < a.firstBin() ? b : a;
    const Histogram1D& upper = &lower == &a ? b : a;
    for (int k = lower.firstBin(); k <= lower.lastBin(); ++k)
        result.bin(k) = lower.bin(k);
    for (int k = lower.lastBin() + 1; k < upper.firstBin(); ++k)
        result.bin(k) = 0;
    const int overlapEnd = std::min(lower.lastBin(), upper.lastBin());
    for (int k = upper.firstBin(); k <= overlapEnd; ++k)
        result.bin(k) += upper.bin(k);
    for (int k = std::max(upper.firstBin(), lower.lastBin() + 1); k <= upper.lastBin(); ++k)
        result.bin(k) = upper.bin(k);
}

// `kept` has the result's bin width, `rebinned` a finer one.
void sumOneRebinned(Histogram1D& result, const Histogram1D& kept, const Histogram1D& rebinned)
{
    for (int k = kept.firstBin(); k <= kept.lastBin(); ++k)
        result.bin(k) = kept.bin(k);
    fillBinsOutside(result, kept.firstBin(), kept.lastBin(), 0);
    addRebinnedInto(result, rebinned);
}

} // namespace

void sumHistograms(const HistogramParams& params, Histogram1D& result, const Histogram1D& a, const Histogram1D& b,
                   HistogramBinPool& pool)
{
    assert(&result != &a && &result != &b && a.hasBins() && b.hasBins());
    const int low = std::min(a.low, b.low);
    const int high = std::max(a.high, b.high);
    setHistogramRange(result, low, high, histogramShift(low, high, params), pool);

    const int rebinA = result.shift - a.shift;
    const int rebinB = result.shift - b.shift;
    if (rebinA == 0 && rebinB == 0) {
        sumSameWidth(result, a, b);
    } else if (rebinA == 0) {
        sumOneRebinned(result, a, b);
    } else if (rebinB == 0) {
        sumOneRebinned(result, b, a);
    } else {
        std::fill_n(result.binData, result.binCount(), 0);
        addRebinnedInto(result, a);
        addRebinnedInto(result, b);
    }
}

void blockRunningSums(blitz::Array<Histogram1D, 1> destination, const blitz::Array<Histogram1D, 1>& source,
                      int phase, int blockLength, const HistogramParams& params, HistogramBinPool& pool)
{
    assert(destination.lbound(0) == source.lbound(0) && destination.extent(0) == source.extent(0));
    if (source.extent(0) == 0)
        return;
    HistogramSumLineOp op{params, &pool, &pool};
    blockRunningCombine(&destination(destination.lbound(0)), destination.stride(0), &source(source.lbound(0)),
                        source.stride(0), source.extent(0), phase, blockLength, op);
}

} // namespace classification
