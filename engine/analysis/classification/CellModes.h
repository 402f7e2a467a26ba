// What the per-pixel passes of the segmentation read of the cell histograms: per channel,
// every cell's histogram (for its bin width and its mode range) and the channel's mode list.
#pragma once

#include "engine/analysis/classification/CellHistogramGrid.h"
#include "engine/analysis/classification/WatershedFirst.h"

#include <blitz/array.h>

#include <array>

namespace classification {

struct ChannelCellModes {
    blitz::Array<Histogram1D, 2> histograms; // one channel of the cell grid, over the cell rectangle
    const HistogramMode* modes = nullptr;    // the channel's mode list, indexed by the histograms' mode fields

    // Shares the histograms (assigning a Blitz++ array would copy elements between arrays of
    // equal shape instead).
    void refer(const blitz::Array<Histogram1D, 2>& channelHistograms, const HistogramMode* modeList)
    {
        histograms.reference(channelHistograms);
        modes = modeList;
    }
};

using CellModes = std::array<ChannelCellModes, kAnalysisChannels>;


} // namespace classification
