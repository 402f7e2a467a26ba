// How the palette method spreads independent work over worker threads.
#pragma once

#include <functional>

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

namespace orvane::matting {

// Runs doItem(0) to doItem(count - 1), in no particular order, on worker threads (one per
// processor) and returns once all are done, reporting through `span` the share of the items
// finished meanwhile. Items must write disjoint outputs and report nothing themselves. An
// allocation failure in an item leaves as std::bad_alloc, as it would without threads;
// cancellation as LmExCancel; any other failure as the workers' failure text.
void runPaletteItems(int count, const std::function<void(int)>& doItem, ProgressSpan span = {});

// Splits `count` consecutive indices into up to `most` runs of nearly equal length: the
// first index of run `item` (and with item = runs, one past the last index).
struct EvenRuns {
    int count = 0;
    int runs = 0;

    EvenRuns(int count, int most);
    int first(int item) const;
};

// Calls doRows(firstRow, endRow) for up to `most` bands of consecutive rows of the
// rectangle, [firstRow, endRow) each, through runPaletteItems.
void runRowBands(const IndexRect& rect, int most, const std::function<void(int, int)>& doRows,
                 ProgressSpan span = {});

} // namespace orvane::matting
