#include "engine/analysis/classification/RegionCleanup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "engine/base/ProcessorCount.h"

using classification::postProcessRegions;

namespace {

using Grid = std::vector<std::vector<std::int32_t>>;

// Labels as the segment labelling leaves them: the grid inside a rectangle whose top-left
// pixel is (10, 20), label 0 on the frame around it, and an outer ring that is never read.
struct Labelling {
    IndexRect rect;
    blitz::Array<std::int32_t, 2> labels;
    std::int32_t count = 0;

    explicit Labelling(const Grid& grid)
        : rect(10, 20, 10 + int(grid.size()) - 1, 20 + int(grid[0].size()) - 1)
    {
        const IndexRect all = dilateRect(rect, IndexRect(0, 0, 2, 2));
        labels.resize(blitz::Range(all.lboundRow, all.uboundRow), blitz::Range(all.lboundColumn, all.uboundColumn));
        labels = 12345;
        blitz::Array<std::int32_t, 2> framed = viewOf(labels, dilateRect(rect, IndexRect(0, 0, 1, 1)));
        framed = 0;
        for (std::size_t y = 0; y < grid.size(); ++y)
            for (std::size_t x = 0; x < grid[y].size(); ++x) {
                labels(rect.lboundRow + int(y), rect.lboundColumn + int(x)) = grid[y][x];
                count = std::max(count, grid[y][x] + 1);
            }
    }

    void clean(float tolerance = 1.5f) { postProcessRegions(tolerance, rect, labels, count); }
    std::int32_t at(int y, int x) const { return labels(rect.lboundRow + y, rect.lboundColumn + x); }
    Grid grid() const
    {
        Grid g(std::size_t(rect.rows()), std::vector<std::int32_t>(std::size_t(rect.columns())));
        for (int y = 0; y < int(rect.rows()); ++y)
            for (int x = 0; x < int(rect.columns()); ++x)
                g[std::size_t(y)][std::size_t(x)] = at(y, x);
        return g;
    }
};

// The properties every cleaned labelling has: labels 0 .. count - 1 numbered in the raster
// order of each segment's first pixel, every segment one 4-connected piece, -1 outside.
void expectCleanLabelling(const Labelling& l)
{
    const Grid g = l.grid();
    const int rows = int(g.size());
    const int columns = int(g[0].size());
    std::int32_t nextNew = 0;
    std::vector<int> pieces(std::size_t(l.count), 0);
    std::vector<char> seen(std::size_t(rows * columns), 0);
    const auto visit = [&](int y, int x) -> bool {
        char& s = seen[std::size_t(y * columns + x)];
        const bool first = s == 0;
        s = 1;
        return first;
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const std::int32_t label = g[std::size_t(y)][std::size_t(x)];
            ASSERT_GE(label, 0);
            ASSERT_LT(label, l.count);
            if (label == nextNew)
                ++nextNew;
            ASSERT_LT(label, nextNew) << "labels out of raster order at " << y << "," << x;
            if (!visit(y, x))
                continue;
            ++pieces[std::size_t(label)];
            std::vector<std::pair<int, int>> stack{{y, x}};
            while (!stack.empty()) {
                auto [py, px] = stack.back();
                stack.pop_back();
                for (auto [dy, dx] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int ny = py + dy, nx = px + dx;
                    if (ny >= 0 && nx >= 0 && ny < rows && nx < columns &&
                        g[std::size_t(ny)][std::size_t(nx)] == label && visit(ny, nx))
                        stack.emplace_back(ny, nx);
                }
            }
        }
    EXPECT_EQ(nextNew, l.count);
    for (int p : pieces)
        EXPECT_EQ(p, 1) << "a label is not one 4-connected segment";

    const IndexRect all = domainOf(l.labels);
    for (int y = all.lboundRow; y <= all.uboundRow; ++y)
        for (int x = all.lboundColumn; x <= all.uboundColumn; ++x) {
            if (!l.rect.contains(y, x)) {
                EXPECT_EQ(l.labels(y, x), -1) << y << "," << x;
            }
        }
}

TEST(RegionCleanup, IsolatedPixelTakesTheFirstLabelToLeadTheVote)
{
    // The centre (2, 2) holds a label of its own; up and right carry 1, left and down 2, so
    // after the axial neighbours 1 and 2 tie at two votes with 1 ahead. The up-left pixel
    // decides: whichever label it carries reaches three first.
    for (const std::int32_t upLeft : {1, 2}) {
        SCOPED_TRACE(upLeft);
        Labelling l({
            {2, 2, 1, 1, 1},
            {upLeft, upLeft, 1, 4, 4},
            {2, 2, 3, 1, 1},
            {5, 5, 2, 6, 6},
            {5, 5, 2, 6, 6},
        });
        l.clean();
        expectCleanLabelling(l);
        const std::int32_t winner = upLeft == 1 ? l.at(2, 3) : l.at(2, 1);
        EXPECT_EQ(l.at(2, 2), winner);
    }
}

TEST(RegionCleanup, UndecidedPixelsFormSegmentsAndSmallSegmentsSurvive)
{
    Labelling l({
        {1, 1, 1, 1, 1, 1},
        {1, 7, 1, 1, 3, 1},
        {1, 1, 4, 5, 1, 1},
        {1, 1, 1, 1, 6, 6},
        {2, 1, 1, 1, 1, 1},
    });
    l.clean();
    expectCleanLabelling(l);
    // (1, 1) is surrounded: voted into the field. (2, 2) and (2, 3) are isolated side by side:
    // both undecided, one new segment. (3, 4)-(3, 5) is a segment of two: kept. (4, 0) lies on
    // the edge and touches the unlabelled outside: a segment of its own. (1, 4) is isolated
    // within the field and joins it.
    EXPECT_EQ(l.grid(), (Grid{
                            {0, 0, 0, 0, 0, 0},
                            {0, 0, 0, 0, 0, 0},
                            {0, 0, 1, 1, 0, 0},
                            {0, 0, 0, 0, 2, 2},
                            {3, 0, 0, 0, 0, 0},
                        }));
    EXPECT_EQ(l.count, 4);
}

TEST(RegionCleanup, RenumbersSplitLabelsIntoFourConnectedSegments)
{
    // Label 2 appears as two pieces that touch only diagonally, label 3 as two separate blocks.
    Labelling l({
        {3, 3, 1, 1, 3, 3},
        {3, 3, 1, 1, 3, 3},
        {2, 2, 1, 1, 1, 1},
        {2, 2, 1, 1, 1, 1},
        {1, 1, 2, 2, 1, 1},
        {1, 1, 2, 2, 1, 1},
    });
    l.clean();
    expectCleanLabelling(l);
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(l.at(0, 0), 0);
    EXPECT_NE(l.at(2, 0), l.at(4, 2));
    EXPECT_NE(l.at(0, 0), l.at(0, 4));
}

TEST(RegionCleanup, LeavesLabelsAloneWithoutASegmentation)
{
    const Grid grid{{1, 2}, {3, 1}};
    Labelling l(grid);
    const blitz::Array<std::int32_t, 2> before = l.labels.copy();
    const std::int32_t count = l.count;
    l.clean(1.0f);
    EXPECT_TRUE(blitz::all(l.labels == before));
    EXPECT_EQ(l.count, count);
}

TEST(RegionCleanup, CleaningCleanedLabelsChangesNothing)
{
    // Noise of few labels gives isolated pixels, undecided groups, diagonal vote winners and
    // edge singletons next to segment 0: every case a second clean-up could disturb.
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        Grid grid(12, std::vector<std::int32_t>(15));
        for (auto& row : grid)
            for (auto& label : row)
                label = 1 + std::int32_t(random() % 4);
        Labelling l(grid);
        l.clean();
        expectCleanLabelling(l);
        const blitz::Array<std::int32_t, 2> once = l.labels.copy();
        const std::int32_t count = l.count;
        l.clean();
        EXPECT_TRUE(blitz::all(l.labels == once));
        EXPECT_EQ(l.count, count);
    }
}

// The 4-connected pieces of equal labels, numbered in the raster order of their first pixels.
Grid rasterPieces(const Grid& grid)
{
    const int rows = int(grid.size());
    const int columns = int(grid[0].size());
    Grid pieces(grid.size(), std::vector<std::int32_t>(grid[0].size(), -1));
    std::int32_t next = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (pieces[std::size_t(y)][std::size_t(x)] >= 0)
                continue;
            const std::int32_t label = grid[std::size_t(y)][std::size_t(x)];
            std::queue<std::pair<int, int>> open;
            open.emplace(y, x);
            pieces[std::size_t(y)][std::size_t(x)] = next;
            while (!open.empty()) {
                const auto [py, px] = open.front();
                open.pop();
                for (auto [dy, dx] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int ny = py + dy, nx = px + dx;
                    if (ny < 0 || nx < 0 || ny >= rows || nx >= columns)
                        continue;
                    std::int32_t& piece = pieces[std::size_t(ny)][std::size_t(nx)];
                    if (piece < 0 && grid[std::size_t(ny)][std::size_t(nx)] == label) {
                        piece = next;
                        open.emplace(ny, nx);
                    }
                }
            }
            ++next;
        }
    return pieces;
}

TEST(RegionCleanup, PiecesWindingThroughManyRowsAreNumberedAsOnePassWould)
{
    // Blocks of 2 x 2 pixels leave no pixel isolated, so the clean-up only renumbers the pieces;
    // with two or three labels the pieces wind through hundreds of rows and meet again far
    // below where they split.
    for (const std::int32_t labels : {2, 3}) {
        SCOPED_TRACE(labels);
        std::mt19937 random{std::uint32_t(labels)};
        Grid grid(301, std::vector<std::int32_t>(90));
        std::vector<std::int32_t> blockRow(grid[0].size() / 2);
        for (std::size_t y = 0; y < grid.size(); ++y) {
            if (y % 2 == 0)
                for (std::int32_t& block : blockRow)
                    block = 1 + std::int32_t(random() % std::uint32_t(labels));
            for (std::size_t x = 0; x < grid[y].size(); ++x)
                grid[y][x] = blockRow[x / 2];
        }
        const Grid expected = rasterPieces(grid);
        for (int processors : {1, 3, 8}) {
            SCOPED_TRACE(processors);
            const orvane::utility::ForcedProcessorCount forced(processors);
            Labelling l(grid);
            l.clean();
            EXPECT_EQ(l.grid(), expected);
            expectCleanLabelling(l);
        }
    }
}

} // namespace
