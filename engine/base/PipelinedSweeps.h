// Repeated in-place raster sweeps spread over worker threads without changing their result.
//
// A sweep that updates its rows top to bottom, each row reading only itself and the rows
// just above and below, can start on row k once the sweep before it has finished row k + 1:
// from then on that sweep neither writes row k - 1, k or k + 1 again nor reads row k. Each
// worker takes the next sweep and follows the one before it a block and a row behind, so
// every row is read and written in exactly the order of the plain loop
//     for (sweep) for (row = firstRow .. lastRow) doRow(row);
// whatever the number of threads.
#pragma once

#include "engine/base/Progress.h"
#include "engine/base/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace pipelined_sweeps_detail {

// Blocks until `finishedRows` reaches `rows`.
inline void waitForRows(const std::atomic<int>& finishedRows, int rows)
{
    for (int seen = finishedRows.load(std::memory_order_acquire); seen < rows;
         seen = finishedRows.load(std::memory_order_acquire))
        finishedRows.wait(seen, std::memory_order_acquire);
}

} // namespace pipelined_sweeps_detail

// Runs `sweeps` sweeps over firstRow..lastRow on one worker thread per processor, each sweep
// calling doRows(first, last) for the blocks of `blockRows` rows top to bottom. doRows must
// not throw, must give the result of doing the block's rows one after the other, and must
// read and write nothing outside the block and the rows just above and below it. While the
// starter waits it reports through `span` the share of all the sweeps' rows done. A cancel
// stops the workers between sweeps (a sweep stopped halfway would hold up the one behind it).
template <typename DoRows>
void runPipelinedSweeps(int sweeps, int firstRow, int lastRow, int blockRows, const DoRows& doRows,
                        ProgressSpan span = {})
{
    using pipelined_sweeps_detail::waitForRows;
    if (sweeps <= 0 || lastRow < firstRow)
        return;
    const int rows = lastRow - firstRow + 1;
    // Rows finished by each sweep; the sweep before the first has finished them all.
    const std::unique_ptr<std::atomic<int>[]> finished(new std::atomic<int>[std::size_t(sweeps) + 1]);
    finished[0].store(rows, std::memory_order_relaxed);
    for (int s = 1; s <= sweeps; ++s)
        finished[s].store(0, std::memory_order_relaxed);

    const auto rowsDone = [&] {
        std::int64_t done = 0;
        for (int s = 1; s <= sweeps; ++s)
            done += finished[std::size_t(s)].load(std::memory_order_relaxed);
        return float(double(done) / (double(rows) * double(sweeps)));
    };
    int nextSweep = 0;
    runWorkerThreads(
        WorkerCount::onePerProcessor,
        [&]() -> std::optional<int> {
            if (nextSweep == sweeps)
                return std::nullopt;
            return nextSweep++;
        },
        [&](int sweep) {
            const std::atomic<int>& before = finished[std::size_t(sweep)];
            std::atomic<int>& own = finished[std::size_t(sweep) + 1];
            for (int k = 0; k < rows; k += blockRows) {
                const int end = std::min(k + blockRows, rows);
                waitForRows(before, std::min(end + 1, rows));
                doRows(firstRow + k, firstRow + end - 1);
                own.store(end, std::memory_order_release);
                own.notify_all();
            }
        },
        [&] { span.set(rowsDone()); });
}
