/*
 * Checks how forEachRowBand cuts an inclusive row range into bands and what it does with a band's
 * exception. The first test forces a processor count, lets each band write its number into the
 * slots of its rows, and compares the slots with plain division afterwards.
 */
#include "engine/base/ProcessorCount.h"
#include "engine/base/RowBands.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

TEST(RowBands, EveryRowOnceInBandsNumberedFromTheFirstRow)
{
    struct Case {
        int first, last, bandRows, threads;
    };
    // Rows -5..40 in bands of 16 give -5..10, 11..26 and a short 27..40; the range 7..6 is empty
    // and must leave nothing to do.
    const Case cases[] = {{-5, 40, 16, 3}, {3, 3, 16, 4}, {0, 15, 16, 2}, {0, 16, 16, 1}, {7, 6, 4, 2}};
    for (const Case& c : cases) {
        orvane::utility::ForcedProcessorCount processors(c.threads);
        std::vector<int> bandOfRow(std::size_t(std::max(0, c.last - c.first + 1)), -1);
        forEachRowBand(c.first, c.last, c.bandRows, [&](int band, int firstRow, int lastRow) {
            EXPECT_EQ(firstRow, c.first + band * c.bandRows);
            for (int r = firstRow; r <= lastRow; ++r) {
                EXPECT_EQ(bandOfRow[std::size_t(r - c.first)], -1) << "row " << r << " done twice";
                // Bands may run at once; this write needs no lock as long as no two bands share a
                // row.
                bandOfRow[std::size_t(r - c.first)] = band;
            }
        });
        for (std::size_t r = 0; r < bandOfRow.size(); ++r)
            EXPECT_EQ(bandOfRow[r], int(r) / c.bandRows) << "row " << c.first + int(r);
    }
}

// Callers rely on a band's failure surfacing as it would from a plain loop: out of memory
// stays out of memory rather than becoming a worker failure.
TEST(RowBands, ABandsExceptionLeavesUnchanged)
{
    orvane::utility::ForcedProcessorCount processors(3);
    EXPECT_THROW(forEachRowBand(0, 99, 10,
                                [](int band, int, int) {
                                    if (band == 4)
                                        throw std::bad_alloc();
                                }),
                 std::bad_alloc);
    EXPECT_THROW(forEachRowBand(0, 5, 10, [](int, int, int) { throw std::bad_alloc(); }), std::bad_alloc);
}
