// Cell histograms and their modes for the per-pixel segmentation passes: hand-made (every
// cell of a channel given a list of modes) or built from an analysis image by the cell
// histogram pass and the mode search.
#pragma once

#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/analysis/classification/CellModes.h"
#include "engine/base/PixelTypes.h"
#include "engine/state/ClassificationState.h"

#include <array>
#include <vector>

namespace fixture {

using classification::HistogramMode;

// A mode that reaches the end of its histogram (no valley to its right).
inline HistogramMode lastMode(int peakBin, std::int32_t peakCount)
{
    return HistogramMode{std::int16_t(peakBin), 256, peakCount, 0, 0, 0};
}

// A mode with a valley to its right.
inline HistogramMode modeWithValley(int peakBin, int valleyBin, std::int32_t peakCount, std::int32_t lowerDominantPeak,
                                    std::int32_t peakDistance, std::int32_t valleyCount)
{
    return HistogramMode{std::int16_t(peakBin), std::int16_t(valleyBin), peakCount, lowerDominantPeak, peakDistance,
                         valleyCount};
}

// Every cell of the cell rectangle starts with no modes; `set` gives cells their modes.
struct HandMadeCellModes {
    std::array<std::vector<HistogramMode>, kAnalysisChannels> lists;
    std::array<blitz::Array<classification::Histogram1D, 2>, kAnalysisChannels> histograms;

    explicit HandMadeCellModes(const IndexRect& cellRect)
    {
        for (int c = 0; c < kAnalysisChannels; ++c) {
            lists[std::size_t(c)].push_back(classification::kPlaceholderMode);
            histograms[std::size_t(c)].resize(blitz::Range(cellRect.lboundRow, cellRect.uboundRow),
                                              blitz::Range(cellRect.lboundColumn, cellRect.uboundColumn));
        }
    }

    // Cell (i, j) of channel c gets `modes` (in bin order) with bins of width 2^shift; the
    // deepest valley, when there is one, is `bestMode` (an index into `modes`).
    void set(int c, int i, int j, const std::vector<HistogramMode>& modes, int shift = 0, int bestMode = -1)
    {
        std::vector<HistogramMode>& list = lists[std::size_t(c)];
        classification::Histogram1D& h = histograms[std::size_t(c)](i, j);
        h.shift = std::int8_t(shift);
        h.firstMode = std::int32_t(list.size());
        list.insert(list.end(), modes.begin(), modes.end());
        h.modeEnd = std::int32_t(list.size());
        h.bestMode = bestMode < 0 ? -1 : h.firstMode + bestMode;
    }

    // Every cell of every channel gets `modes`.
    void setEverywhere(const std::vector<HistogramMode>& modes, int shift = 0, int bestMode = -1)
    {
        for (int c = 0; c < kAnalysisChannels; ++c)
            setChannel(c, modes, shift, bestMode);
    }

    void setChannel(int c, const std::vector<HistogramMode>& modes, int shift = 0, int bestMode = -1)
    {
        const blitz::Array<classification::Histogram1D, 2>& h = histograms[std::size_t(c)];
        for (int i = h.lbound(0); i <= h.ubound(0); ++i)
            for (int j = h.lbound(1); j <= h.ubound(1); ++j)
                set(c, i, j, modes, shift, bestMode);
    }

    classification::CellModes cells() const
    {
        classification::CellModes result;
        for (int c = 0; c < kAnalysisChannels; ++c)
            result[std::size_t(c)].refer(histograms[std::size_t(c)], lists[std::size_t(c)].data());
        return result;
    }
};

// The cell histograms and modes of the state's analysis image, as the segmentation builds them.
struct BuiltCellModes {
    classification::CellHistogramGrid grid;
    std::array<std::vector<HistogramMode>, kAnalysisChannels> lists;

    BuiltCellModes(const ClassificationState& state, float featureTolerance)
    {
        const IndexRect r = state.analysisRect;
        const int s = state.params.resolution;
        grid.cells.resize(blitz::Range(r.lboundRow / s, r.uboundRow / s),
                          blitz::Range(r.lboundColumn / s, r.uboundColumn / s));
        const classification::CellHistogramSettings settings{state.params.colourBits, state.params.interpolation, s,
                                                             state.params.overlap, 4};
        for (int c = 0; c < kAnalysisChannels; ++c) {
            blitz::Array<AnalysisPixel, 2> image = state.analysisImage;
            const blitz::Array<std::uint8_t, 2> channel = image[c];
            classification::buildChannelHistograms(grid, c, channel, r, settings, ProgressSpan());
            classification::watershedFirst(true, featureTolerance, featureTolerance, grid.channel(c),
                                           lists[std::size_t(c)], ProgressSpan());
        }
    }

    classification::CellModes cells() const
    {
        classification::CellModes result;
        for (int c = 0; c < kAnalysisChannels; ++c)
            result[std::size_t(c)].refer(grid.channel(c), lists[std::size_t(c)].data());
        return result;
    }
};

// A session state over a small image whose analysis image covers `rect` with `pixel` everywhere.
struct AnalysisState {
    blitz::Array<ImagePixel8, 2> image{1, 1};
    ClassificationState state{image, nullptr, true};

    AnalysisState(const IndexRect& rect, int cellSize, const AnalysisPixel& pixel = AnalysisPixel(50))
    {
        state.analysisRect = rect;
        state.params.resolution = cellSize;
        state.params.overlap = 1;
        state.params.colourBits = 4;
        state.params.interpolation = 0;
        state.analysisImage.resize(blitz::Range(rect.lboundRow, rect.uboundRow),
                                   blitz::Range(rect.lboundColumn, rect.uboundColumn));
        for (int k = 0; k < kAnalysisChannels; ++k)
            state.analysisImage[k] = pixel[k];
    }
};

} // namespace fixture
