// The per-cell channel histograms of the segmentation, with the storage of their bins.
#pragma once

#include "engine/analysis/classification/ChannelHistogram.h"
#include "engine/base/PixelTypes.h"

#include <blitz/array.h>

#include <array>

namespace orvane::utility {

// A fixed vector of N elements laid out back to back, so that one component of an array
// of them can be viewed as an array of its own.
template <typename T, int N>
struct Vec {
    T items[N];

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
};

} // namespace orvane::utility

namespace classification {

using ChannelHistograms = orvane::utility::Vec<Histogram1D, kAnalysisChannels>;
static_assert(sizeof(ChannelHistograms) == kAnalysisChannels * sizeof(Histogram1D));

// Cell (i, j) holds one histogram per analysis channel; the bins of channel c's histograms
// live in pools[c], so that a channel's rebuild can drop its old bins all at once.
struct CellHistogramGrid {
    blitz::Array<ChannelHistograms, 2> cells;
    std::array<HistogramBinPool, kAnalysisChannels> pools;

    // Channel c's histograms of every cell, sharing the grid's storage and indices.
    blitz::Array<Histogram1D, 2> channel(int c) const
    {
        return cells.extractComponent(Histogram1D(), c, kAnalysisChannels);
    }
};

} // namespace classification
