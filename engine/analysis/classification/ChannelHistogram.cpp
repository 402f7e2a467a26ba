/*
 * Keeps each histogram's range and its pooled bins in step; copying takes its storage through
 * setHistogramRange too.
 */
#include "engine/analysis/classification/ChannelHistogram.h"

#include <cstring>

namespace classification {

void setHistogramRange(Histogram1D& h, int low, int high, int shift, HistogramBinPool& pool)
{
    // Read before the fields change, since binCount() derives from them: 10..75 at shift 3 gives 9
    // - 1 + 1 = 9 bins.
    const int oldCount = h.binCount();
    const int newCount = (high >> shift) - (low >> shift) + 1;
    std::int32_t* oldBins = h.binData;
    // If acquire throws, h still has its old bins and range.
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
    // Taken first, because binCount() is 0 once binData is null.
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
    // A plain record copy shares its bins, so there is nothing to copy.
    if (destination.binData != source.binData)
        std::memcpy(destination.binData, source.binData, std::size_t(source.binCount()) * sizeof(std::int32_t));
}

void shiftBinsRight(Histogram1D& h, int k)
{
    std::int32_t* bins = h.binData;
    // Without bins the count is 0 and the null pointer is not read.
    for (int i = 0, n = h.binCount(); i < n; ++i)
        bins[i] >>= k;
}

} // namespace classification
