// Spreading a pass over the rows of a grid: bands of rows done side by side on worker threads.
#pragma once

#include "engine/base/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>

// The number of bands of `bandRows` rows that firstRow..lastRow splits into (0 when empty).
inline int rowBandCount(int firstRow, int lastRow, int bandRows)
{
    return lastRow < firstRow ? 0 : (lastRow - firstRow) / bandRows + 1;
}

// Calls doBand(band, first row, last row) for the bands of `bandRows` rows of firstRow..lastRow
// (band 0 starting at firstRow) and returns when all are done: on one worker thread per
// processor, or on the calling thread when there is a single band. A band must write only what
// belongs to its rows or to its band number, so that the result does not depend on how many
// threads ran. As with a plain loop, the first exception a band throws leaves the call
// unchanged (once every worker has stopped); bands not yet begun are then skipped. While the
// bands run on workers, `span` hears the share of them finished.
template <typename DoBand>
void forEachRowBand(int firstRow, int lastRow, int bandRows, const DoBand& doBand, ProgressSpan span = {})
{
    const int bands = rowBandCount(firstRow, lastRow, bandRows);
    if (bands <= 1) {
        if (bands == 1)
            doBand(0, firstRow, lastRow);
        return;
    }
    std::mutex failureMutex;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    runNumberedWorkItems(bands - 1, WorkerCount::onePerProcessor, [&](int band) {
        if (failed.load(std::memory_order_relaxed))
            return;
        try {
            const int first = firstRow + band * bandRows;
            doBand(band, first, std::min(first + bandRows - 1, lastRow));
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    }, span);
    if (failure)
        std::rethrow_exception(failure);
}

// Calls doChunk(chunk, first, end) for the chunks of `chunkSize` indices that 0..count-1 splits
// into (chunk 0 from 0, `end` one past the chunk's last index), as forEachRowBand does for rows.
template <typename DoChunk>
void forEachIndexChunk(std::size_t count, std::size_t chunkSize, const DoChunk& doChunk)
{
    if (count == 0)
        return;
    forEachRowBand(0, int((count - 1) / chunkSize), 1, [&](int chunk, int, int) {
        const std::size_t first = std::size_t(chunk) * chunkSize;
        doChunk(chunk, first, std::min(count, first + chunkSize));
    });
}
