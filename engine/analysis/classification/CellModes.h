// What the per-pixel passes of the segmentation read of the cell histograms: per channel,
// every cell's histogram (for its bin width and its mode range) and the channel's mode list.
#pragma once

#include "engine/analysis/classification/CellHistogramGrid.h"
#include "engine/analysis/classification/WatershedFirst.h"

#include <blitz/array.h>

#include <array>
#include <limits>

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

// How deep a mode's right valley is relative to the peaks around it; a valley count of 0
// is infinitely deep.
inline float valleyDepth(const HistogramMode& m)
{
    return m.valleyCount == 0 ? std::numeric_limits<float>::infinity()
                              : float(m.lowerDominantPeak) / float(m.valleyCount);
}

} // namespace classification
