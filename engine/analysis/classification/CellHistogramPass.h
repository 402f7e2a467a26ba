// The per-channel cell histogram pass of the segmentation: every cell's histogram of one
// feature channel over a window of (2 * overlap + 1)^2 cells around it.
#pragma once

#include "engine/analysis/classification/CellHistogramGrid.h"
#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <functional>

namespace classification {

// The analysis parameters that the cell histograms depend on.
struct CellHistogramSettings {
    std::int32_t colourBits = 0;
    std::int32_t histogramMode = 0; // a CellHistogramMode
    std::int32_t cellSize = 1;
    std::int32_t overlap = 0;
    std::int32_t windowParameter = 0;
};

// True when histograms built with `snapshot` are still those that `live` asks for.
bool cellHistogramsCurrent(const CellHistogramSettings& live, const CellHistogramSettings& snapshot);

// Rebuilds channel c of `grid` from `channel` (that feature channel of the analysis image,
// whose domain is the analysis rectangle `analysisRect`). The grid must already span the
// cells of the analysis rectangle. Channel c's old bins are dropped first; its mode fields
// are left for the mode search to rewrite. The cells are built in bands of rows on one worker
// thread per processor (the result does not depend on their number); a failure leaves as the
// exception it was (out of memory as std::bad_alloc).
void buildChannelHistograms(CellHistogramGrid& grid, int c, const blitz::Array<std::uint8_t, 2>& channel,
                            const IndexRect& analysisRect, const CellHistogramSettings& settings, ProgressSpan span);

// Runs the pass of all analysis channels, 5 down to 0, on one worker thread while the
// calling thread waits. `updateChannel(c)` does channel c and returns true when it rebuilt
// it. As each channel is taken, and once more when none is left, the fraction of channels
// taken is reported through `span`. Returns whether any channel was rebuilt. Throws
// LmExCancel when a report was cancelled, kWorkerFailureText when a channel failed.
bool runCellHistogramWorker(ProgressSpan span, const std::function<bool(int)>& updateChannel);

} // namespace classification
