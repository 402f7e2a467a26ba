/*
 * Checks that the collector lists the neighbours of a pixel that lie within inclusive bounds, edge
 * neighbours and diagonal ones by separate calls. Both calls fill the same points list, replacing
 * what the previous call left, so a caller must use the list before collecting again.
 */
#include "engine/base/NeighbourCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = std::vector<IndexPoint>;

struct Case {
    const char* name;
    IndexRect bounds;
    IndexPoint p;
    Points edge;
    Points diagonal;
};

// The lists are compared element by element, so order counts: above, left, below, right for edges,
// and row by row for diagonals. Neighbours outside the bounds are left out without disturbing the
// order of the rest.
const Case kCases[] = {
    {"interior", {0, 0, 9, 9}, {5, 7}, {{4, 7}, {5, 6}, {6, 7}, {5, 8}}, {{4, 6}, {4, 8}, {6, 6}, {6, 8}}},
    {"lower corner", {3, 4, 9, 9}, {3, 4}, {{4, 4}, {3, 5}}, {{4, 5}}},
    {"upper corner", {3, 4, 9, 9}, {9, 9}, {{8, 9}, {9, 8}}, {{8, 8}}},
    {"top edge", {3, 4, 9, 9}, {3, 6}, {{3, 5}, {4, 6}, {3, 7}}, {{4, 5}, {4, 7}}},
    {"one pixel", {-2, 5, -2, 5}, {-2, 5}, {}, {}},
    {"one row, inside", {7, 0, 7, 4}, {7, 2}, {{7, 1}, {7, 3}}, {}},
    {"one row, at its end", {7, 0, 7, 4}, {7, 4}, {{7, 3}}, {}},
};

// One collector serves every case, as callers reuse it pixel after pixel: each call must
// leave only its own points.
TEST(NeighbourCollector, ListsNeighboursInsideTheBoundsInFixedOrder)
{
    NeighbourCollector collector(kCases[0].bounds);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        collector.bounds = c.bounds;
        collector.collectEdgeNeighbours(c.p);
        EXPECT_EQ(collector.points, c.edge);
        collector.collectDiagonalNeighbours(c.p);
        EXPECT_EQ(collector.points, c.diagonal);
    }
}

TEST(NeighbourCollector, ReusesItsListWithoutAllocating)
{
    // The list has room for four points from construction, the largest number either call can
    // produce.
    NeighbourCollector collector(IndexRect(0, 0, 99, 49));
    EXPECT_TRUE(collector.points.empty());
    const IndexPoint* storage = collector.points.data();
    const std::size_t capacity = collector.points.capacity();
    ASSERT_GE(capacity, 4u);
    for (int i = 0; i <= 99; ++i)
        for (int j = 0; j <= 49; ++j) {
            collector.collectEdgeNeighbours({i, j});
            collector.collectDiagonalNeighbours({i, j});
            // An unchanged address after each pixel shows that the list never moved to new
            // storage.
            ASSERT_EQ(collector.points.data(), storage);
        }
    EXPECT_EQ(collector.points.capacity(), capacity);
}

} // namespace
