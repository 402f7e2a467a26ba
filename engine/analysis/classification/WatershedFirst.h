// The first watershed of the segmentation: every cell histogram of one channel split into
// modes at its valleys, and the mode with the deepest valley relative to its peaks.
#pragma once

#include "engine/analysis/classification/ChannelHistogram.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace classification {

// One mode of one cell histogram. The histogram it belongs to is the one whose
// firstMode .. modeEnd range holds it.
struct HistogramMode {
    std::int16_t peakBin = 0;        // the first bin of the highest count
    std::int16_t valleyBin = 256;    // the first lowest bin before the next mode; 256 for the last mode
    std::int32_t peakCount = 0;
    std::int32_t lowerDominantPeak = 0; // the smaller dominant peak around the valley (not for the last mode)
    std::int32_t peakDistance = 0;      // right dominant peak bin minus left one (not for the last mode)
    std::int32_t valleyCount = 0;       // the count at the valley; 0 for the last mode
};

// Entry 0 of every mode list; never any histogram's mode.
inline constexpr HistogramMode kPlaceholderMode{0, 256, 1, 0, 0, 0};

// How deep a mode's right valley is relative to the peaks around it; a valley count of 0
// is infinitely deep.
inline float valleyDepth(const HistogramMode& m)
{
    return m.valleyCount == 0 ? std::numeric_limits<float>::infinity()
                              : float(m.lowerDominantPeak) / float(m.valleyCount);
}

inline constexpr const char* kWatershedFirstCheckpoint =
    "include/classification/Segmentation: 1371:\n(before [Watershed first]): ";

// One channel's part of a mode search: its histograms (of the cell grid, each with at least
// one bin), the list its modes go to and the span its progress goes to.
struct ChannelModeSearch {
    blitz::Array<Histogram1D, 2> histograms;
    std::vector<HistogramMode>* modes;
    ProgressSpan span;
};

// Rebuilds each channel's mode list and the mode fields of its histograms, with `tolerance`
// the relative drop that separates two modes. The cells of all the channels are searched
// together in bands of rows on one worker thread per processor, which changes neither the
// modes nor their order. Each channel's progress (0.25 with kWatershedFirstCheckpoint, 0.5,
// 0.75, 1.0) is reported from the calling thread, channel after channel, before the search.
void findModes(const std::vector<ChannelModeSearch>& channels, float tolerance);

// findModes for one channel. Skipped, returning false, unless `force` is set or the tolerance
// differs from `previousTolerance`, the one the modes were last built with.
bool watershedFirst(bool force, float tolerance, float previousTolerance, const blitz::Array<Histogram1D, 2>& channel,
                    std::vector<HistogramMode>& modes, ProgressSpan span);

} // namespace classification
