/*
 * Checks convolveLineFast, which gives each row of a column the combination of the k rows ending
 * there and returns the rectangle it wrote. Hand-worked lines fix the basic results. Random arrays
 * are then compared with a brute-force reference, once into a second array and once onto the input
 * itself. The remaining tests run it through transposed and reversed views and count its progress
 * reports. The operation is the logical OR throughout, so a window of two or more rows yields 0 or
 * 1.
 */
#include "engine/base/ConvolveLine.h"

#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

blitz::Array<int, 2> column(const std::vector<int>& values)
{
    blitz::Array<int, 2> a(int(values.size()), 1);
    for (int r = 0; r < int(values.size()); ++r)
        a(r, 0) = values[std::size_t(r)];
    return a;
}

// The window of k rows ending at each row, combined by brute force.
template <typename T, typename Combine>
blitz::Array<T, 2> bruteForce(const blitz::Array<T, 2>& in, int k, Combine combine)
{
    blitz::Array<T, 2> out(in.shape());
    out.reindexSelf(in.base());
    // Rows before the first full window keep this -1, which the OR never produces.
    out = T(-1);
    // The first full window ends k - 1 rows below the lower bound; with k above the row count the
    // loop does not run and the result stays -1.
    for (int r = in.lbound(0) + k - 1; r <= in.ubound(0); ++r)
        for (int c = in.lbound(1); c <= in.ubound(1); ++c) {
            // Starting from the oldest row itself, not from a neutral value, leaves a window of
            // one row uncombined, so k = 1 returns the raw input as the fast version does.
            T v = in(r - k + 1, c);
            for (int p = r - k + 2; p <= r; ++p)
                v = combine(v, in(p, c));
            out(r, c) = v;
        }
    return out;
}

} // namespace

TEST(ConvolveLineFast, WorkedLines)
{
    struct Case {
        const char* name;
        std::vector<int> line;
        int k;
        std::vector<int> expected; // -1: not written
    };
    // In the first case rows 2, 3 and 4 have the 5 in their window and become 1, row 5 sees only
    // rows 3..5 and becomes 0, and row 6 finds the 2.
    const std::vector<Case> cases = {
        {"k=3 spreads a mark over the windows holding it", {0, 0, 5, 0, 0, 0, 2}, 3, {-1, -1, 1, 1, 1, 0, 1}},
        {"k=2", {0, 0, 3, 0}, 2, {-1, 0, 1, 1}},
        {"k=1 copies, raw values pass through", {0, 7, 3}, 1, {0, 7, 3}},
        {"k equal to the line length", {0, 0, 4}, 3, {-1, -1, 1}},
        {"k above the line length writes nothing", {1, 2}, 3, {-1, -1}},
    };
    for (const Case& c : cases) {
        const blitz::Array<int, 2> in = column(c.line);
        blitz::Array<int, 2> out(in.shape());
        out = -1;
        const IndexRect written = convolveLineFast(out, in, c.k, LogicalOrLineOp(), ProgressSpan());
        // The rectangle follows the same formula when nothing fits: two rows with k = 3 give rows
        // 2..1, which is empty but still has to compare equal.
        EXPECT_EQ(written, IndexRect(c.k - 1, 0, int(c.line.size()) - 1, 0)) << c.name;
        for (int r = 0; r < int(c.line.size()); ++r)
            EXPECT_EQ(out(r, 0), c.expected[std::size_t(r)]) << c.name << " row " << r;
    }
}

TEST(ConvolveLineFast, MatchesBruteForceInAndOutOfPlace)
{
    // A fixed seed makes a failing trial repeat on the next run.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 60; ++trial) {
        const int rows = 1 + int(rng() % 23);
        const int columns = 1 + int(rng() % 5);
        const int k = 1 + int(rng() % 9);
        blitz::Array<int, 2> marks(rows, columns);
        // Lower bounds from -3 to 3 catch code that assumes indices starting at 0.
        marks.reindexSelf(blitz::TinyVector<int, 2>(int(rng() % 7) - 3, int(rng() % 7) - 3));
        for (int r = marks.lbound(0); r <= marks.ubound(0); ++r)
            for (int c = marks.lbound(1); c <= marks.ubound(1); ++c)
                marks(r, c) = (rng() % 3 == 0) ? 0 : int(rng() % 2);
        const std::string where = "trial " + std::to_string(trial) + " k " + std::to_string(k);

        const auto reference = bruteForce(marks, k, LogicalOrLineOp());
        const IndexRect written(marks.lbound(0) + k - 1, marks.lbound(1), marks.ubound(0), marks.ubound(1));
        // Up to 9 rows of window meet as few as 1 row of input, so some trials have no full window
        // and nothing to compare.
        if (written.empty())
            continue;

        // The copy is needed because constructing a Blitz array from another shares its memory,
        // and the in-place run would then overwrite marks, which is compared again below.
        blitz::Array<int, 2> outOfPlace(marks.shape()), inPlace(marks.copy());
        outOfPlace.reindexSelf(marks.base());
        inPlace.reindexSelf(marks.base());
        convolveLineFast(outOfPlace, marks, k, LogicalOrLineOp(), ProgressSpan());
        convolveLineFast(inPlace, inPlace, k, LogicalOrLineOp(), ProgressSpan());

        // The comparison stays within the written rows, since the earlier rows of outOfPlace were
        // never given a value.
        for (int r = written.lboundRow; r <= written.uboundRow; ++r)
            for (int c = written.lboundColumn; c <= written.uboundColumn; ++c) {
                ASSERT_EQ(outOfPlace(r, c), reference(r, c)) << where;
                ASSERT_EQ(inPlace(r, c), reference(r, c)) << where;
            }
        // Rows before the first full window keep their old contents in place.
        for (int r = marks.lbound(0); r < written.lboundRow; ++r)
            for (int c = marks.lbound(1); c <= marks.ubound(1); ++c)
                ASSERT_EQ(inPlace(r, c), marks(r, c)) << where;
    }
}

// Runs along the second index go through transposed views, and a view with both
// directions reversed turns the trailing window into a leading one.
TEST(ConvolveLineFast, TransposedAndReversedViews)
{
    blitz::Array<int, 2> grid(4, 6);
    grid = 0;
    grid(1, 2) = 1;
    // The transposed view shares the grid's memory, so its rows are the grid's columns and the
    // results can be read back from grid.
    blitz::Array<int, 2> along = grid.transpose(1, 0);
    convolveLineFast(along, along, 3, LogicalOrLineOp(), ProgressSpan());
    // Row 1 now holds, at columns 2..5, the OR of the three columns ending there.
    EXPECT_EQ(grid(1, 1), 0);
    EXPECT_EQ(grid(1, 2), 1);
    EXPECT_EQ(grid(1, 3), 1);
    EXPECT_EQ(grid(1, 4), 1);
    EXPECT_EQ(grid(1, 5), 0);

    blitz::Array<int, 2> leading(1, 6);
    leading = 0;
    leading(0, 3) = 1;
    blitz::Array<int, 2> reversed = leading.transpose(1, 0);
    // View row r now stands for column 5 - r, so the mark in column 3 is at row 2. With k = 2 it
    // reaches rows 2 and 3, which are columns 3 and 2. Column 5 is row 0, has no full window and
    // keeps its 0.
    reversed.reverseSelf(0);
    reversed.reverseSelf(1);
    convolveLineFast(reversed, reversed, 2, LogicalOrLineOp(), ProgressSpan());
    // Each of columns 0..4 now looks at itself and the column after it.
    const int expected[6] = {0, 0, 1, 1, 0, 0};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(leading(0, c), expected[c]) << "column " << c;
}

TEST(ConvolveLineFast, ReportsEvery128thLine)
{
    ProgressRecorder few;
    // Reports depend on the column index, not on how many columns are done: 1..100 contains no
    // multiple of 128, so no line reports.
    blitz::Array<int, 2> narrow(blitz::Range(0, 3), blitz::Range(1, 100));
    narrow = 0;
    convolveLineFast(narrow, narrow, 2, LogicalOrLineOp(), ProgressSpan(&few, 0.0f));
    EXPECT_EQ(few.fractions.size(), 1u) << "only the span's own start";

    ProgressRecorder many;
    blitz::Array<int, 2> wide(blitz::Range(0, 3), blitz::Range(0, 300));
    wide = 0;
    convolveLineFast(wide, wide, 2, LogicalOrLineOp(), ProgressSpan(&many, 0.0f));
    // After the span's start come columns 0, 128 and 256, each reporting the columns finished so
    // far, itself included, out of 301.
    ASSERT_EQ(many.fractions.size(), 4u);
    EXPECT_FLOAT_EQ(many.fractions[1], 1.0f / 301.0f);
    EXPECT_FLOAT_EQ(many.fractions[2], 129.0f / 301.0f);
    EXPECT_FLOAT_EQ(many.fractions[3], 257.0f / 301.0f);
    EXPECT_EQ(many.texts[1], "include/morphology/convolve: 312:\n(before [convolve line fast]): ");

    ProgressRecorder none;
    blitz::Array<int, 2> tooShort(blitz::Range(0, 1), blitz::Range(0, 300));
    tooShort = 5;
    // Two rows cannot hold a window of three, so the call must leave the array alone and report no
    // line.
    const IndexRect r = convolveLineFast(tooShort, tooShort, 3, LogicalOrLineOp(), ProgressSpan(&none, 0.0f));
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(none.fractions.size(), 1u);
    EXPECT_TRUE(blitz::all(5 == tooShort));
}
