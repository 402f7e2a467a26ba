#include "engine/base/PipelinedSweeps.h"
#include "engine/base/ProcessorCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A grid whose every update depends on the order of all updates before it: a cell mixes its
// four neighbours (the upper and left already updated in this sweep, the lower and right
// not) into its own value, so any reordering shows in the result.
struct Grid {
    int rows, columns;
    std::vector<std::uint32_t> cells;

    Grid(int r, int c, std::uint32_t seed) : rows(r), columns(c), cells(std::size_t(r) * std::size_t(c))
    {
        std::mt19937 random(seed);
        for (std::uint32_t& v : cells)
            v = random();
    }

    std::uint32_t at(int i, int j) const
    {
        return i < 0 || j < 0 || i >= rows || j >= columns ? 7u : cells[std::size_t(i) * std::size_t(columns) + std::size_t(j)];
    }

    void updateRow(int i)
    {
        for (int j = 0; j < columns; ++j) {
            const std::uint32_t mixed = at(i - 1, j) * 3u + at(i, j - 1) * 5u + at(i + 1, j) * 7u + at(i, j + 1) * 11u;
            std::uint32_t& v = cells[std::size_t(i) * std::size_t(columns) + std::size_t(j)];
            v = (v ^ mixed) * 2654435761u + 1u;
        }
    }
};

TEST(PipelinedSweeps, SameResultAsThePlainLoopForAnyThreadCountAndBlock)
{
    struct Case {
        int rows, columns, sweeps, blockRows;
    };
    const Case cases[] = {{1, 9, 5, 4}, {2, 7, 9, 1}, {13, 17, 11, 4}, {40, 5, 23, 3}, {31, 31, 8, 1}, {9, 3, 1, 4},
                          {64, 50, 17, 7}};
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        Grid expected(c.rows, c.columns, seed);
        for (int s = 0; s < c.sweeps; ++s)
            for (int i = 0; i < c.rows; ++i)
                expected.updateRow(i);
        for (int threads : {1, 3, 8}) {
            orvane::utility::ForcedProcessorCount processors(threads);
            Grid grid(c.rows, c.columns, seed);
            // Row numbers need not start at 0.
            runPipelinedSweeps(c.sweeps, 100, 100 + c.rows - 1, c.blockRows, [&](int first, int last) {
                for (int i = first; i <= last; ++i)
                    grid.updateRow(i - 100);
            });
            EXPECT_EQ(grid.cells, expected.cells)
                << c.rows << " x " << c.columns << ", " << c.sweeps << " sweeps in blocks of " << c.blockRows << ", "
                << threads << " threads";
        }
        ++seed;
    }
}

TEST(PipelinedSweeps, NoSweepOrNoRowDoesNothing)
{
    int calls = 0;
    runPipelinedSweeps(0, 0, 10, 4, [&](int, int) { ++calls; });
    runPipelinedSweeps(5, 3, 2, 4, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
