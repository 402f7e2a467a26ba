#include "engine/blending/DistanceMap.h"

#include "engine/base/IndexRect.h"
#include "engine/base/PixelStatus.h"
#include "engine/base/ProcessorCount.h"
#include "engine/blending/StatusFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

// A status array from rows of characters: K Keep, D Delete, anything else undecided
// (Unassigned).
StatusArray statusFrom(const std::vector<std::string>& rows)
{
    StatusArray status(int(rows.size()), int(rows[0].size()));
    for (int r = 0; r < status.extent(0); ++r)
        for (int c = 0; c < status.extent(1); ++c)
            status(r, c) = rows[r][c] == 'K' ? LmStatusKeep : rows[r][c] == 'D' ? LmStatusDelete : LmStatusUnassigned;
    return status;
}

// Shortest 8-connected path lengths from every pixel carrying `classBit`, in double
// precision, stepping only onto pixels that are neither Keep nor Delete: the same metric
// by a textbook Dijkstra. Keep and Delete pixels hold 0, unreached pixels infinity.
blitz::Array<double, 2> dijkstraDistances(const StatusArray& status, int classBit)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    blitz::Array<double, 2> best(status.lbound(), status.extent());
    best = kInfinity;
    using Entry = std::pair<double, std::pair<int, int>>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (int r = status.lbound(0); r <= status.ubound(0); ++r)
        for (int c = status.lbound(1); c <= status.ubound(1); ++c)
            if (status(r, c) & (LmStatusKeep | LmStatusDelete)) {
                best(r, c) = 0.0;
                if (status(r, c) & classBit)
                    queue.push({0.0, {r, c}});
            }
    while (!queue.empty()) {
        const auto [d, at] = queue.top();
        queue.pop();
        if (d > best(at.first, at.second))
            continue;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = at.first + dr;
                const int c = at.second + dc;
                if ((dr == 0 && dc == 0) || !domainOf(status).contains(r, c) || (status(r, c) & (LmStatusKeep | LmStatusDelete)))
                    continue;
                const double step = dr != 0 && dc != 0 ? double(kDiagonalStep) : double(kAxialStep);
                if (d + step < best(r, c)) {
                    best(r, c) = d + step;
                    queue.push({d + step, {r, c}});
                }
            }
    }
    return best;
}

void expectMatchesDijkstra(const StatusArray& status, const blitz::Array<DistancePair, 2>& distances)
{
    ASSERT_EQ(domainOf(distances), domainOf(status));
    const int classBits[] = {LmStatusKeep, LmStatusDelete};
    for (int component = 0; component < 2; ++component) {
        const blitz::Array<double, 2> expected = dijkstraDistances(status, classBits[component]);
        for (int r = status.lbound(0); r <= status.ubound(0); ++r)
            for (int c = status.lbound(1); c <= status.ubound(1); ++c) {
                const float got = distances(r, c)[component];
                if (std::isinf(expected(r, c))) {
                    EXPECT_EQ(got, kFarDistance) << "component " << component << " at " << r << "," << c;
                } else {
                    EXPECT_NEAR(got, expected(r, c), 1e-5 * (1.0 + expected(r, c)))
                        << "component " << component << " at " << r << "," << c;
                }
            }
    }
}

} // namespace

TEST(KeepDeleteDistances, StepsFromASingleKeepPixel)
{
    const StatusArray status = statusFrom({
        ".....",
        ".....",
        "..K..",
        ".....",
        ".....",
    });
    const auto distances = keepDeleteDistances(status);

    struct Case {
        int row, column;
        float fromKeep;
    };
    const Case cases[] = {
        {2, 2, 0.0f},                 // the Keep pixel itself
        {2, 3, 0.9619349f},           // one edge step
        {1, 1, 1.3604507f},           // one corner step
        {2, 4, 1.9238698f},           // two edge steps
        {0, 3, 2.3223858f},           // an edge and a corner step
        {0, 0, 2.0f * 1.3604507f},    // two corner steps
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(distances(c.row, c.column)[0], c.fromKeep) << c.row << "," << c.column;

    // Without Delete the second component stays unreached everywhere but at Keep.
    EXPECT_EQ(distances(2, 2)[1], 0.0f);
    EXPECT_EQ(distances(0, 0)[1], kFarDistance);
    EXPECT_EQ(distances(2, 3)[1], kFarDistance);
    EXPECT_FLOAT_EQ(kFarDistance, 1.7014117e38f);
}

TEST(KeepDeleteDistances, DistancesRunOnlyThroughUndecidedPixels)
{
    // The pixel at (1, 4) is walled in by Delete: Keep two columns away never reaches it,
    // while the Delete component is an edge step there.
    const StatusArray walled = statusFrom({
        "..DDD",
        "K.D.D",
        "..DDD",
    });
    const auto distances = keepDeleteDistances(walled);
    EXPECT_EQ(distances(1, 3)[0], kFarDistance);
    EXPECT_FLOAT_EQ(distances(1, 3)[1], kAxialStep);
    EXPECT_FLOAT_EQ(distances(1, 1)[0], kAxialStep);
    EXPECT_EQ(distances(1, 2)[0], 0.0f) << "Delete holds 0 in both components";

    // A corridor that doubles back: the exact path length, which a forward and backward
    // sweep would not find.
    const StatusArray snake = statusFrom({
        "K....",
        "DDDD.",
        ".....",
        ".DDDD",
        ".....",
    });
    const auto along = keepDeleteDistances(snake);
    EXPECT_NE(along(4, 4)[0], kFarDistance);
    expectMatchesDijkstra(snake, along);
}

TEST(KeepDeleteDistances, ExactOnRandomStatusesWithAnyOtherBits)
{
    // Keep and Delete may carry the protection or working bits; every other byte is
    // undecided, whatever bits it has.
    const std::uint8_t keeps[] = {LmStatusKeep, LmStatusKeep | LmStatusProtected};
    const std::uint8_t deletes[] = {LmStatusDelete, LmStatusDelete | LmStatusWorkMarkA};
    const std::uint8_t undecided[] = {0x00, LmStatusUnassigned, LmStatusBlend, LmStatusUnassigned | LmStatusForcedEdge,
                                      LmStatusUnassigned | LmStatusProtected, LmStatusBlend | LmStatusWorkMarkB};
    for (const double wallShare : {0.1, 0.35}) {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> draw(0.0, 1.0);
        StatusArray status(37, 53);
        for (auto& s : status) {
            const double x = draw(random);
            s = x < 0.02 ? keeps[random() % 2]
                : x < 0.02 + wallShare ? deletes[random() % 2]
                                       : undecided[random() % 6];
        }
        SCOPED_TRACE(wallShare);
        expectMatchesDijkstra(status, keepDeleteDistances(status));
    }
}

TEST(KeepDeleteDistances, ViewKeepsImageIndicesAndReadsNothingOutside)
{
    // Keep surrounds the view on every side; inside the view there is Delete but no Keep,
    // so the Keep component stays unreached at every undecided pixel of the view.
    StatusArray whole(12, 14);
    whole = LmStatusKeep;
    const IndexRect inside(3, 4, 8, 10);
    StatusArray view = viewOf(whole, inside);
    view = LmStatusUnassigned;
    view(5, 7) = LmStatusDelete;

    const auto distances = keepDeleteDistances(view);
    EXPECT_EQ(domainOf(distances), inside);
    for (int r = inside.lboundRow; r <= inside.uboundRow; ++r)
        for (int c = inside.lboundColumn; c <= inside.uboundColumn; ++c)
            if (!(r == 5 && c == 7)) {
                EXPECT_EQ(distances(r, c)[0], kFarDistance) << r << "," << c;
            }
    expectMatchesDijkstra(view, distances);
}

TEST(KeepDeleteDistances, EmptyViewGivesEmptyMap)
{
    const StatusArray empty(0, 4);
    EXPECT_EQ(keepDeleteDistances(empty).numElements(), 0);
}

// Taller than the bands the seeding runs side by side, seen through a view: the map is bit
// for bit the same on any number of threads, and still the exact distances.
TEST(KeepDeleteDistances, SameMapOnAnyThreadCount)
{
    std::mt19937 random(48);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    StatusArray whole(160, 75);
    for (auto& s : whole) {
        const double x = draw(random);
        s = x < 0.01 ? LmStatusKeep : x < 0.05 ? LmStatusDelete : LmStatusUnassigned;
    }
    const StatusArray view = viewOf(whole, IndexRect(3, 2, 151, 70));
    blitz::Array<DistancePair, 2> single;
    {
        orvane::utility::ForcedProcessorCount processors(1);
        single.reference(keepDeleteDistances(view));
    }
    expectMatchesDijkstra(view, single);
    for (int threads : {3, 8}) {
        orvane::utility::ForcedProcessorCount processors(threads);
        const blitz::Array<DistancePair, 2> distances = keepDeleteDistances(view);
        ASSERT_EQ(domainOf(distances), domainOf(single));
        EXPECT_TRUE(blitz::all(distances[0] == single[0] && distances[1] == single[1])) << threads << " threads";
    }
}
