/*
 * Row bands become numbered work items here: EvenRuns sets the band limits, and runPaletteItems
 * runs the bands on the workers and turns their text failure back into std::bad_alloc where memory
 * ran out.
 */
#include "engine/blending/palette/PaletteWorkers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "engine/base/WorkerThreads.h"

namespace orvane::matting {

void runPaletteItems(int count, const std::function<void(int)>& doItem, ProgressSpan span)
{
    if (count <= 0)
        return;
    // Atomic because items on several threads may set it; the text caught below no longer tells
    // the exception's type.
    std::atomic<bool> outOfMemory{false};
    try {
        runNumberedWorkItems(
            count - 1, WorkerCount::onePerProcessor,
            [&](int item) {
                try {
                    doItem(item);
                } catch (const std::bad_alloc&) {
                    outOfMemory = true;
                    throw;
                }
            },
            span);
    } catch (const char*) {
        if (outOfMemory)
            throw std::bad_alloc();
        throw;
    }
}

EvenRuns::EvenRuns(int count, int most) : count(std::max(count, 0)), runs(std::clamp(count, 0, std::max(most, 1))) {}

// Ten indices in 4 runs start at 0, 2, 5 and 7, and first(4) gives 10; the 64-bit product cannot
// overflow.
int EvenRuns::first(int item) const { return runs == 0 ? 0 : int(std::int64_t(count) * item / runs); }

void runRowBands(const IndexRect& rect, int most, const std::function<void(int, int)>& doRows, ProgressSpan span)
{
    const EvenRuns bands(int(rect.rows()), most);
    runPaletteItems(
        bands.runs,
        [&](int band) { doRows(rect.lboundRow + bands.first(band), rect.lboundRow + bands.first(band + 1)); }, span);
}

} // namespace orvane::matting
