/*
 * Runs forEachRowWithOrderedReports over ranges that start, end or cancel at different rows and
 * compares it with a sequential loop. The work callback counts each row in an atomic, the report
 * callback inspects all those counts and may throw LmExCancel, and after the call the reported
 * rows and the final counts are checked.
 */
#include "engine/base/RowsWithOrderedReports.h"

#include "engine/base/ProcessorCount.h"
#include "engine/base/Progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Every row done once; the reports in row order, each after all rows up to it and before any
// later one; a cancel from a report leaves exactly the rows up to it done.
TEST(RowsWithOrderedReports, ReportsAsThePlainLoopDoesOnAnyThreadCount)
{
    struct Case {
        int first, last, cancelAt; // cancelAt: the reported row that cancels, or -1
    };
    // With {0, 100, 48} the reports are 0, 16, 32 and 48, the last one throws, and rows 49..100
    // stay undone; {3, 3, -1} holds no multiple of 16 and reports nothing.
    const Case cases[] = {{0, 100, -1}, {5, 64, -1}, {3, 3, -1}, {0, 100, 48}, {1, 80, 16}, {0, 0, 0}};
    for (const Case& c : cases)
        for (int threads : {1, 3, 8})
            for (int repeat = 0; repeat < 20; ++repeat) {
                orvane::utility::ForcedProcessorCount processors(threads);
                const int rows = c.last - c.first + 1;
                const std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[std::size_t(rows)]);
                for (int k = 0; k < rows; ++k)
                    done[std::size_t(k)] = 0;
                std::vector<int> reported;
                bool cancelled = false;
                try {
                    forEachRowWithOrderedReports(
                        c.first, c.last, [](int r) { return r % 16 == 0; },
                        [&](int r) {
                            // Looks at the later rows too: a worker running ahead of a pending
                            // report would show as a 1 where 0 is expected.
                            for (int k = 0; k < rows; ++k)
                                ASSERT_EQ(done[std::size_t(k)].load(), c.first + k <= r ? 1 : 0)
                                    << "row " << c.first + k << " at the report of row " << r;
                            reported.push_back(r);
                            if (r == c.cancelAt)
                                throw LmExCancel();
                        },
                        [&](int r) { done[std::size_t(r - c.first)].fetch_add(1); });
                } catch (const LmExCancel&) {
                    cancelled = true;
                }
                std::vector<int> expected;
                // Stops after the cancelling row has been added; with cancelAt -1 that condition
                // never matches, as the rows are not negative.
                for (int r = c.first; r <= c.last && (expected.empty() || expected.back() != c.cancelAt); ++r)
                    if (r % 16 == 0)
                        expected.push_back(r);
                ASSERT_EQ(reported, expected) << threads << " threads";
                EXPECT_EQ(cancelled, c.cancelAt >= 0);
                const int lastDone = c.cancelAt >= 0 ? c.cancelAt : c.last;
                for (int k = 0; k < rows; ++k)
                    ASSERT_EQ(done[std::size_t(k)].load(), c.first + k <= lastDone ? 1 : 0)
                        << "row " << c.first + k << ", " << threads << " threads";
            }
}

} // namespace
