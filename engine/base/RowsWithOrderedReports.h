// Rows done side by side on worker threads, with progress reported exactly as a plain loop
//     for (row = firstRow .. lastRow) { doRow(row); if (reportsAfter(row)) report(row); }
// reports it: each report comes once every row up to its own is done and before any later row
// starts, so a cancel thrown from a report leaves the same rows done as the loop would.
#pragma once

#include "engine/base/WorkerThreads.h"

#include <atomic>
#include <optional>

// doRow(row) runs on worker threads, a row at a time, and must not throw; report(row) runs
// on one of them, with the work mutex held, and may throw (LmExCancel passes through).
template <typename ReportsAfter, typename Report, typename DoRow>
void forEachRowWithOrderedReports(int firstRow, int lastRow, const ReportsAfter& reportsAfter, const Report& report,
                                  const DoRow& doRow)
{
    int next = firstRow;
    std::optional<int> dueReport; // a row handed out whose report waits for it and the rows before
    std::atomic<int> unfinished{0};
    runWorkerThreads(
        WorkerCount::onePerProcessor,
        [&]() -> std::optional<int> {
            if (dueReport && next > *dueReport) {
                for (int left = unfinished.load(std::memory_order_acquire); left != 0;
                     left = unfinished.load(std::memory_order_acquire))
                    unfinished.wait(left, std::memory_order_acquire);
                const int row = *dueReport;
                dueReport.reset();
                try {
                    report(row);
                } catch (...) {
                    // The workers learn of the failure only once the work mutex is released.
                    next = lastRow + 1;
                    throw;
                }
            }
            if (next > lastRow)
                return std::nullopt;
            if (reportsAfter(next))
                dueReport = next;
            unfinished.fetch_add(1, std::memory_order_relaxed);
            return next++;
        },
        [&](int row) {
            doRow(row);
            if (unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1)
                unfinished.notify_all();
        });
}
