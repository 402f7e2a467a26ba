// Building the histogram of one cell's own pixels, in the four histogram modes.
#pragma once

#include "engine/analysis/classification/ChannelHistogram.h"
#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>

namespace classification {

// The least and greatest value of a channel over a pixel square.
struct ValueRange {
    std::uint8_t min;
    std::uint8_t max;
};

// How a pixel square adds to a cell histogram (the "interpolation" choices, in order).
enum class CellHistogramMode : std::int32_t {
    Range = 0,      // weight spread over every value from the square's minimum to its maximum
    RangeFast = 1,  // the same in whole bins
    Median = 2,     // two halves: minimum to lower median, upper median to maximum
    MedianFast = 3, // the same in whole bins
};

// For every pixel of `channel`'s domain, the range of the square whose top-left pixel it
// is, clipped at the last row and column. Reports half-way through on a sub-span of `span`.
blitz::Array<ValueRange, 2> buildRangeImage(const blitz::Array<std::uint8_t, 2>& channel, ProgressSpan span);

// The histogram of the pixel squares whose top-left pixel lies in `cell` without its last
// row and column. A cell of one row or one column has no square and gets a flat histogram.
// Bins come from `pool`.
void buildCellHistogramRange(Histogram1D& h, const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell,
                             int bits, int minShift, HistogramBinPool& pool);
void buildCellHistogramRangeFast(Histogram1D& h, const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell,
                                 int bits, int minShift, HistogramBinPool& pool);
void buildCellHistogramMedian(Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& cell,
                              int bits, int minShift, HistogramBinPool& pool);
void buildCellHistogramMedianFast(Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& cell,
                                  int bits, int minShift, HistogramBinPool& pool);

// The builder of `mode`: the range modes read `ranges` (buildRangeImage of the channel),
// the median modes read `channel`.
void buildCellHistogram(CellHistogramMode mode, Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel,
                        const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell, int bits, int minShift,
                        HistogramBinPool& pool);

} // namespace classification
