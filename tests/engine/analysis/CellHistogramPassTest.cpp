/*
 * Checks cell histograms from the contribution of one pixel square up to the pass over a whole
 * channel, and then the worker that calls a function for each channel. Helpers build one cell's
 * histogram or an empty grid, and flatten a histogram into a map from bin to count, which is
 * compared with hand-worked numbers or a slow reference. That reference fills each cell's own
 * histogram, sums a window of cells at a common bin width, shifts the counts down and then raises
 * the two end bins to at least 1, and this order matters to the result.
 */
#include "engine/analysis/classification/CellHistogramBuilders.h"
#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/base/ReplicateBorder.h"

#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>
#include <thread>

#include <map>
#include <random>
#include <vector>

using namespace classification;

namespace {

// Bins with a count of 0 stay in the map, so comparing two maps checks the first and last bin as
// well as the counts. The bin width is not in the map and has to be compared through shift.
std::map<int, int> binsOf(const Histogram1D& h)
{
    std::map<int, int> m;
    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
        m[k] = h.bin(k);
    return m;
}

// A 2 x 2 image: one pixel square, so one contribution.
blitz::Array<std::uint8_t, 2> square(int a, int b, int c, int d)
{
    blitz::Array<std::uint8_t, 2> v(2, 2);
    v = std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d);
    return v;
}

// The bins are obtained through the pool, which belongs to the caller and so is still alive when
// the returned histogram is read.
Histogram1D buildOne(CellHistogramMode mode, const blitz::Array<std::uint8_t, 2>& v, const IndexRect& cell, int bits,
                     HistogramBinPool& pool)
{
    Histogram1D h;
    buildCellHistogram(mode, h, v, buildRangeImage(v, ProgressSpan()), cell, bits, 0, pool);
    return h;
}

// Cell i starts at pixel s * i of the image, not of the rectangle, so the grid's bounds are the
// rectangle's bounds divided by s: rows 3..30 with s = 3 give cell rows 1..10. Division truncates
// towards zero, so the mapping needs bounds of 0 or more.
CellHistogramGrid gridFor(const IndexRect& analysisRect, int s)
{
    CellHistogramGrid grid;
    grid.cells.resize(blitz::Range(analysisRect.lboundRow / s, analysisRect.uboundRow / s),
                      blitz::Range(analysisRect.lboundColumn / s, analysisRect.uboundColumn / s));
    return grid;
}

} // namespace

TEST(CellHistogramBuilders, WorkedContributions)
{
    struct Case {
        const char* name;
        CellHistogramMode mode;
        blitz::Array<std::uint8_t, 2> image;
        IndexRect cell;
        int bits;
        std::map<int, int> bins;
    };
    const IndexRect one(0, 0, 1, 1);
    // With d = max - min, the range modes give 1024 / d to each value from min to max: 10..13 has
    // d = 3, so 341 each, and at shift 1 two values share a bin, 682. A flat square puts all 1024
    // in one bin. The median modes spread 512 on each side of the median: here 13, midway between
    // 12 and 14, so 10..13 get 512 / 3 = 170, 13..20 get 512 / 7 = 73, and bin 13 gets both. The
    // one-row cell shares 1024 among the three values 3..5.
    const std::vector<Case> cases = {
        {"fast range 10..13", CellHistogramMode::RangeFast, square(10, 13, 11, 12), one, 4,
         {{10, 341}, {11, 341}, {12, 341}, {13, 341}}},
        {"fast range 10..10", CellHistogramMode::RangeFast, square(10, 10, 10, 10), one, 4, {{10, 1024}}},
        {"fast range 10..11", CellHistogramMode::RangeFast, square(10, 11, 10, 11), one, 4, {{10, 1024}, {11, 1024}}},
        // bits 1: span 3 gives shift 1, bins 5 and 6.
        {"range 10..13, shift 1", CellHistogramMode::Range, square(10, 13, 11, 12), one, 1, {{5, 682}, {6, 682}}},
        {"fast median 10,12,14,20", CellHistogramMode::MedianFast, square(10, 12, 14, 20), one, 4,
         {{10, 170}, {11, 170}, {12, 170}, {13, 170 + 73}, {14, 73}, {15, 73}, {16, 73}, {17, 73}, {18, 73},
          {19, 73}, {20, 73}}},
        // Each value of 10..13 and 13..20 carries 512 / d; bins of width 1 get K = 512 / d.
        {"median 10,12,14,20", CellHistogramMode::Median, square(10, 12, 14, 20), one, 4,
         {{10, 170}, {11, 170}, {12, 170}, {13, 170 + 73}, {14, 73}, {15, 73}, {16, 73}, {17, 73}, {18, 73},
          {19, 73}, {20, 73}}},
        {"a cell cut to one row is flat", CellHistogramMode::Median, square(3, 5, 9, 9), IndexRect(0, 0, 0, 1), 4,
         {{3, 341}, {4, 341}, {5, 341}}},
    };
    for (const Case& c : cases) {
        // Declared before h, so it is destroyed after the histogram that uses it.
        HistogramBinPool pool;
        const Histogram1D h = buildOne(c.mode, c.image, c.cell, c.bits, pool);
        EXPECT_EQ(binsOf(h), c.bins) << c.name;
    }
}

TEST(CellHistogramBuilders, RangeImageCoversEachSquareClippedAtTheEdges)
{
    blitz::Array<std::uint8_t, 2> v(3, 3);
    v = 5, 1, 7,
        2, 9, 3,
        8, 4, 6;
    // Element (i, j) holds the extremes of the square whose top left pixel is (i, j): (0, 0) sees
    // 5, 1, 2 and 9. At the last row and column the missing neighbours are left out, so the corner
    // (2, 2) sees its own 6 alone.
    const blitz::Array<ValueRange, 2> r = buildRangeImage(v, ProgressSpan());
    EXPECT_EQ(r(0, 0).min, 1);
    EXPECT_EQ(r(0, 0).max, 9);
    EXPECT_EQ(r(0, 2).min, 3); // last column: the column's own two pixels
    EXPECT_EQ(r(0, 2).max, 7);
    EXPECT_EQ(r(2, 0).min, 4); // last row: the row's own two pixels
    EXPECT_EQ(r(2, 2).max, 6);
}

TEST(CellHistogramPass, UpToDateTest)
{
    // The first four values are bits, mode, cell size and overlap, and a change in one of them
    // makes the snapshot outdated. The fifth need not be equal: 3 still counts as current against
    // 4, but -1 does not.
    const CellHistogramSettings live{4, 0, 8, 1, 4};
    struct Case {
        CellHistogramSettings snapshot;
        bool current;
    };
    const Case cases[] = {
        {{4, 0, 8, 1, 4}, true},  {{4, 0, 8, 1, 3}, true},  {{4, 0, 8, 1, -1}, false}, {{5, 0, 8, 1, 4}, false},
        {{4, 1, 8, 1, 4}, false}, {{4, 0, 2, 1, 4}, false}, {{4, 0, 8, 0, 4}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellHistogramsCurrent(live, c.snapshot), c.current);
}

// Every cell's histogram is the sum of the cell histograms of its window, clamped into the
// valid cells at the grid's border, then normalised.
TEST(CellHistogramPass, WindowSumsBorderAndNormalisationMatchBruteForce)
{
    // The fixed seed gives the same pixels on each run, so a failing cell can be reproduced.
    std::mt19937 rng(9);
    struct Case {
        IndexRect analysisRect;
        int cellSize, overlap, mode, bits;
    };
    const Case cases[] = {
        {IndexRect(0, 0, 20, 17), 2, 1, 1, 4},  {IndexRect(3, 5, 30, 21), 3, 2, 0, 3},
        {IndexRect(0, 0, 9, 9), 1, 0, 3, 4},    {IndexRect(0, 0, 4, 40), 4, 1, 2, 5}, // two cell rows
        {IndexRect(0, 0, 2, 12), 3, 1, 1, 2},                                         // a single cell row
        // Grids of several bands of rows, which are built side by side.
        {IndexRect(1, 2, 80, 30), 2, 1, 0, 4},  {IndexRect(0, 3, 52, 14), 1, 3, 2, 4},
        {IndexRect(0, 0, 99, 20), 3, 2, 1, 3},
    };
    for (const Case& c : cases) {
        blitz::Array<std::uint8_t, 2> channel(blitz::Range(c.analysisRect.lboundRow, c.analysisRect.uboundRow),
                                              blitz::Range(c.analysisRect.lboundColumn, c.analysisRect.uboundColumn));
        // Values lie in 40..99, which makes neighbouring cells differ in range and often in shift,
        // so that the sum has to bring them to one bin width.
        for (auto it = channel.begin(); it != channel.end(); ++it)
            *it = std::uint8_t(40 + rng() % 60);
        CellHistogramGrid grid = gridFor(c.analysisRect, c.cellSize);
        const CellHistogramSettings settings{c.bits, c.mode, c.cellSize, c.overlap, 4};
        buildChannelHistograms(grid, 2, channel, c.analysisRect, settings, ProgressSpan());

        // The reference: own histograms of the window, summed at the window's bin width, normalised.
        const IndexRect cells = domainOf(grid.cells);
        HistogramBinPool pool;
        blitz::Array<Histogram1D, 2> own(blitz::Range(cells.lboundRow, cells.uboundRow),
                                         blitz::Range(cells.lboundColumn, cells.uboundColumn));
        const blitz::Array<ValueRange, 2> ranges = buildRangeImage(channel, ProgressSpan());
        const int s = c.cellSize;
        for (int i = cells.lboundRow; i <= cells.uboundRow; ++i)
            for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j) {
                // The upper bounds are inclusive, so a cell reaches one pixel into the next: its
                // last squares need that row and column. With s = 2, cell 0 covers pixels 0..2 and
                // cell 1 covers 2..4. At the end of the rectangle the cut can leave a single row,
                // as for cell row 10 of rows 0..20, which takes the one-row case of the builder.
                const IndexRect cell = intersectRect(c.analysisRect, IndexRect(s * i, s * j, s * i + s, s * j + s));
                buildCellHistogram(CellHistogramMode(c.mode), own(i, j), channel, ranges, cell, c.bits, 0, pool);
            }
        // The window is 2 * overlap + 1 cells wide, cut to the grid's size. Two cell rows with
        // overlap 1 give w0 = 2 rather than 3.
        const int w0 = int(std::min<std::int64_t>(2 * c.overlap + 1, cells.rows()));
        const int w1 = int(std::min<std::int64_t>(2 * c.overlap + 1, cells.columns()));
        // These are the cells whose window fits inside the grid. For w0 = 3 and cell rows 0..10
        // they are rows 1..9; for w0 = 2 and rows 0..1 only row 0 is left, because an even window
        // reaches one cell further towards higher indices.
        const IndexRect valid(cells.lboundRow + w0 - 1 - w0 / 2, cells.lboundColumn + w1 - 1 - w1 / 2,
                              cells.uboundRow - w0 / 2, cells.uboundColumn - w1 / 2);
        const blitz::Array<Histogram1D, 2> result = grid.channel(2);
        for (int i = cells.lboundRow; i <= cells.uboundRow; ++i)
            for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j) {
                // A border cell takes the window of the nearest valid cell, not a smaller window
                // of its own.
                const int vi = std::clamp(i, valid.lboundRow, valid.uboundRow);
                const int vj = std::clamp(j, valid.lboundColumn, valid.uboundColumn);
                const blitz::RectDomain<2> window(blitz::TinyVector<int, 2>(vi + w0 / 2 - w0 + 1, vj + w1 / 2 - w1 + 1),
                                                  blitz::TinyVector<int, 2>(vi + w0 / 2, vj + w1 / 2));
                // Both start at the opposite end of the byte range, so the first histogram of the
                // window replaces them.
                int low = 255, high = 0;
                for (const Histogram1D& h : own(window)) {
                    low = std::min<int>(low, h.low);
                    high = std::max<int>(high, h.high);
                }
                Histogram1D sum;
                setHistogramRange(sum, low, high, histogramShift(low, high, {c.bits, 0}), pool);
                // The loop below adds to the bins, so they have to start at 0.
                std::fill_n(sum.binData, sum.binCount(), 0);
                // Each count lands in the wider bin that holds the first value of its own bin.
                for (const Histogram1D& h : own(window))
                    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
                        sum.bin((k << h.shift) >> sum.shift) += h.bin(k);
                // The counts are shifted after the summing, since shifting each cell's counts
                // first would lose more to rounding. The end bins are raised last because the
                // shift can bring them to 0.
                shiftBinsRight(sum, sum.shift);
                sum.bin(sum.firstBin()) = std::max(sum.bin(sum.firstBin()), 1);
                sum.bin(sum.lastBin()) = std::max(sum.bin(sum.lastBin()), 1);
                ASSERT_EQ(binsOf(result(i, j)), binsOf(sum)) << "cell " << i << "," << j;
                // Equal bin numbers at different widths stand for different values, so the shift
                // is checked too.
                ASSERT_EQ(result(i, j).shift, sum.shift);
            }
        // Only channel 2 was written.
        EXPECT_FALSE(grid.channel(1)(cells.lboundRow, cells.lboundColumn).hasBins());
    }
}

TEST(CellHistogramPass, NormalisationKeepsTheEndBinsNonEmpty)
{
    // One cell of 4 x 4 pixels, overlap 0, values spanning 0..30 with bits 3: shift 2.
    blitz::Array<std::uint8_t, 2> channel(4, 4);
    channel = 0, 0, 0, 0,
              0, 0, 0, 0,
              0, 0, 0, 0,
              0, 0, 0, 30;
    const IndexRect rect(0, 0, 3, 3);
    CellHistogramGrid grid = gridFor(rect, 4);
    // Bits 3 allow 8 bins: at shift 2, value 30 falls into bin 30 >> 2 = 7. The 4 x 4 pixels make
    // nine squares, and only the last one contains the 30. Bin 0 therefore ends at 8338 >> 2 =
    // 2084 and the others at 146 >> 2 = 36.
    buildChannelHistograms(grid, 0, channel, rect, CellHistogramSettings{3, 1, 4, 0, 4}, ProgressSpan());
    const Histogram1D& h = grid.channel(0)(0, 0);
    ASSERT_EQ(h.shift, 2);
    // 8 squares of 0 add 8 * 1024 to bin 0, the last square spans bins 0..7 (d = 7, 146 each).
    EXPECT_EQ(h.bin(0), (8 * 1024 + 146) >> 2);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(h.bin(k), 146 >> 2) << k;
    EXPECT_EQ(h.bin(7), 146 >> 2);

    // Counts below 2^shift become 0, except at the two ends.
    blitz::Array<std::uint8_t, 2> sparse(2, 2);
    sparse = 0, 30, 0, 0;
    CellHistogramGrid small = gridFor(IndexRect(0, 0, 1, 1), 2);
    buildChannelHistograms(small, 0, sparse, IndexRect(0, 0, 1, 1), CellHistogramSettings{3, 3, 2, 0, 4},
                           ProgressSpan());
    // The median bin is 0, so the lower half has no width and puts its whole 512 in bin 0. The
    // results are 585 >> 2 = 146 for bin 0 and 73 >> 2 = 18 for the rest.
    const Histogram1D& s = small.channel(0)(0, 0);
    EXPECT_EQ(s.shift, 2);
    // Fast median over 0,0,0,7 (bins): 512 to bin 0, then 512 / 7 = 73 to bins 0..7.
    EXPECT_EQ(s.bin(0), (512 + 73) >> 2);
    EXPECT_EQ(s.bin(3), 73 >> 2);
    EXPECT_EQ(s.bin(7), 73 >> 2);
}

TEST(CellHistogramBorder, CopiesRangeAndCountsButNotModeFields)
{
    HistogramBinPool pool;
    blitz::Array<Histogram1D, 2> cells(3, 3);
    Histogram1D& centre = cells(1, 1);
    setHistogramRange(centre, 4, 6, 0, pool);
    centre.bin(4) = 1, centre.bin(5) = 2, centre.bin(6) = 3;
    // Each cell gets its own number, 21 for cell (2, 1), so a copy that also took the mode fields
    // from the centre would show up as 11.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cells(i, j).firstMode = 10 * i + j;
    Histogram1D& corner = cells(0, 0);
    setHistogramRange(corner, 100, 102, 0, pool); // same bin count: its storage is reused
    std::int32_t* cornerStorage = corner.binData;

    // The inner rectangle is the centre cell alone, so the eight cells around it are all filled
    // from it.
    replicateBorder(cells, IndexRect(1, 1, 1, 1),
                    [&](Histogram1D& t, const Histogram1D& s) { copyHistogram(t, s, pool); });
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(binsOf(cells(i, j)), binsOf(centre));
            EXPECT_EQ(cells(i, j).firstMode, 10 * i + j);
        }
    EXPECT_EQ(corner.binData, cornerStorage);
    EXPECT_NE(cells(0, 1).binData, centre.binData) << "copies own their bins";
}

TEST(CellHistogramWorker, RunsChannelsFiveToZeroOnOneThreadAndReportsEachTake)
{
    ProgressRecorder r;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    // One call that returns true is enough for a true result: channel 3 does so, and the later
    // channels 2, 1 and 0 return false. The containers need no lock, because a single worker
    // thread fills them and they are read after the call has returned.
    const bool rebuilt = runCellHistogramWorker(ProgressSpan(&r, 0.0f), [&](int c) {
        order.push_back(c);
        threads.insert(std::this_thread::get_id());
        return c == 3;
    });
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    ASSERT_EQ(r.fractions.size(), 8u); // the span's start, six takes, the final empty take
    for (int i = 1; i <= 6; ++i)
        EXPECT_FLOAT_EQ(r.fractions[std::size_t(i)], float(i) / 6.0f);
    EXPECT_FLOAT_EQ(r.fractions[7], 1.0f);

    EXPECT_FALSE(runCellHistogramWorker(ProgressSpan(), [](int) { return false; }));
}

TEST(CellHistogramWorker, FailuresReachTheStarter)
{
    // The exception is thrown on the worker thread, where letting it escape would end the program.
    // It reaches the caller as a const char*, not as the original std::bad_alloc.
    EXPECT_THROW(runCellHistogramWorker(ProgressSpan(), [](int c) -> bool {
                     if (c == 2)
                         throw std::bad_alloc();
                     return true;
                 }),
                 const char*);

    ProgressRecorder cancel;
    // The first report is the span's start and the second belongs to the take of channel 5. The
    // third comes with the take of channel 4, before its function is called, so done holds just 5.
    cancel.cancelAtReport = 3;
    std::vector<int> done;
    EXPECT_THROW(runCellHistogramWorker(ProgressSpan(&cancel, 0.0f), [&](int c) {
                     done.push_back(c);
                     return true;
                 }),
                 LmExCancel);
    EXPECT_EQ(done, (std::vector<int>{5})) << "no channel is taken after the cancelled report";
}
