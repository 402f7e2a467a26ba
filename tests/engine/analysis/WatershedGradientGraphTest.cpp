/*
 * Checks the gradient flood, watershedInner on a GradientWatershedWork, first on grids small
 * enough to work by hand and then against a plainly written second flood. A test builds a
 * GradientFlood, may edit gradient bytes or labels in it, then constructs the work and runs it.
 * Results are read back from the label array, which the grid and the flood share, and from the
 * label counter `next`. Because that array is overwritten in place, the comparison test gives the
 * reference its own copy before the real flood runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/analysis/watershed/GradientWatershed.h"
#include "engine/base/ProcessorCount.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/analysis/WatershedFixtures.h"

namespace {

// A grid whose frame is segment 0, the first label of the counter.
struct GradientFlood {
    FloodGrid grid;
    PixelLabels labels;

    explicit GradientFlood(const std::vector<std::vector<int>>& priorities) : grid(priorities, kGradientPriority, 0)
    {
        // Blitz's reference() makes both arrays use one block of memory. Labels a test sets in the
        // grid are therefore seen by the flood, and labels the flood writes can be read from the
        // grid.
        labels.labels.reference(grid.labels);
        // Uses up label 0, which the frame already holds. The first peak then gets 1, and `next`
        // ends at the number of basins plus one.
        labels.take();
    }
};

TEST(WatershedGradientGraphTest, EqualPrioritiesLeaveInTheOrderTheyCame)
{
    // The right peak seeds first and offers the middle pixel first; a heap ordered by position
    // would hand it to the left peak instead.
    GradientFlood flood({{8, 5, 9}});
    // All level bytes are 0, so with offset 5 a step costs 5. The 9 seeds segment 1 and offers the
    // middle pixel at min(9, 5) = 5. That is below 8, so the left pixel seeds segment 2 and offers
    // the middle at 5 as well. The earlier offer wins the tie.
    GradientWatershedWork work(flood.grid.image, flood.labels, 5);
    watershedInner(work, ProgressSpan());
    EXPECT_EQ(flood.grid.interiorLabels(), (std::vector<std::vector<std::int32_t>>{{2, 1, 1}}));
    EXPECT_EQ(flood.labels.next, 3);
    EXPECT_TRUE(work.queue.empty());
}

TEST(WatershedGradientGraphTest, FloodsAcrossDiagonals)
{
    // The lower pixel touches the peak only at a corner; it joins the peak's segment instead of
    // opening its own.
    GradientFlood flood({{9, 0}, {0, 5}});
    // Closing the other two pixels with the frame's label leaves the corner as the sole contact.
    // The offer across it has priority min(9, 0 + 6) = 6, which is not below the lower pixel's 5,
    // so it arrives before that pixel could seed.
    flood.grid.labels(kFirstRow, kFirstColumn + 1) = 0;
    flood.grid.labels(kFirstRow + 1, kFirstColumn) = 0;
    GradientWatershedWork work(flood.grid.image, flood.labels, 6);
    watershedInner(work, ProgressSpan());
    EXPECT_EQ(flood.grid.labels(kFirstRow, kFirstColumn), 1);
    EXPECT_EQ(flood.grid.labels(kFirstRow + 1, kFirstColumn + 1), 1);
    EXPECT_EQ(flood.labels.next, 2);
}

TEST(WatershedGradientGraphTest, BasinsJoinWhenTheStepBetweenThemReachesTheirPriority)
{
    // Two basins of priority 100 with a pixel of priority 0 between them. The step into a pixel
    // is the higher byte 1 of the two pixels plus the offset.
    struct Case {
        int middleStepByte;
        std::int32_t offset;
        std::int32_t labelsHandedOut; // the frame's segment 0 included
    };
    // An offer carries the smaller of its basin's priority and the step. Steps of 0 and 99 stay
    // below 100, so the second peak seeds and `next` is 3. A step of 0 + 100, or one of 200 cut to
    // min(100, 200) = 100, ties with the second peak; a tie floods on, and `next` is 2.
    for (const Case c : {Case{0, 0, 3}, Case{0, 100, 2}, Case{200, 0, 2}, Case{99, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.middleStepByte << " + " << c.offset);
        GradientFlood flood({{100, 0, 100}});
        flood.grid.image(kFirstRow, kFirstColumn + 1)[kGradientLevel] = std::uint8_t(c.middleStepByte);
        GradientWatershedWork work(flood.grid.image, flood.labels, c.offset);
        watershedInner(work, ProgressSpan());
        EXPECT_EQ(flood.labels.next, c.labelsHandedOut);
    }
    GradientFlood flood(std::vector<std::vector<int>>{{1}});
    EXPECT_THROW(GradientWatershedWork(flood.grid.image, flood.labels, -1), std::invalid_argument);
}

TEST(WatershedGradientGraphTest, ReportsEvery32768EntriesWithinTheSpan)
{
    std::vector<std::vector<int>> priorities(600, std::vector<int>(600));
    for (int r = 0; r < 600; ++r)
        for (int c = 0; c < 600; ++c)
            priorities[r][c] = (r * 37 + c * 91) % 256;
    GradientFlood flood(priorities);
    ProgressRecorder receiver;
    GradientWatershedWork work(flood.grid.image, flood.labels, 3);
    watershedInner(work, spanOver(receiver, 0.2f, 0.6f));

    // 600 x 600 is 360000 pixels, about eleven times 32768, so three reports is a modest demand.
    ASSERT_GE(receiver.reports(), 3);
    float last = 0.2f;
    for (int k = 0; k < receiver.reports(); ++k) {
        const float position = receiver.fractions[std::size_t(k)];
        EXPECT_EQ(receiver.texts[std::size_t(k)], kWatershedCheckpoint);
        EXPECT_GE(position, last);
        // The bound lies 95% of the way through the span: 0.01 + 0.57 = 0.58, where the span
        // itself ends at 0.6. The 1e-6 absorbs float rounding.
        EXPECT_LE(position, 0.05f * 0.2f + 0.95f * 0.6f + 1e-6f);
        last = position;
    }
    // Above 0 excludes both -1, a pixel the flood missed, and 0, the frame's label.
    for (int r = flood.grid.interior.lboundRow; r <= flood.grid.interior.uboundRow; ++r)
        for (int c = flood.grid.interior.lboundColumn; c <= flood.grid.interior.uboundColumn; ++c)
            ASSERT_GT(flood.grid.labels(r, c), 0);
}

// The flood as plainly as it can be written: one first-in-first-out list per priority, pixels
// addressed by (row, column), points sorted stably by height.
void referenceFlood(const FloodGrid& grid, blitz::Array<std::int32_t, 2> labels, std::int32_t& next, std::int32_t offset)
{
    struct Offer {
        int fromRow, fromColumn, row, column;
    };
    std::vector<std::deque<Offer>> lists(256);
    int top = 0;
    std::size_t queued = 0;
    // Queues an offer to each unlabelled neighbour of (r, c), which must have its own label by
    // now. The sides come before the corners, and this order decides ties within a list, so the
    // two tables cannot be reordered freely. The labelled frame keeps the indices inside the
    // array.
    auto expand = [&](int r, int c, int priority) {
        const int own = labels(r, c);
        const int dr[] = {0, 0, -1, 1, 1, 1, -1, -1};
        const int dc[] = {-1, 1, 0, 0, -1, 1, -1, 1};
        for (int k = 0; k < 8; ++k) {
            const int nr = r + dr[k], nc = c + dc[k];
            if (labels(nr, nc) == own || labels(nr, nc) != -1)
                continue;
            const int step = std::max(grid.image(r, c)[kGradientLevel], grid.image(nr, nc)[kGradientLevel]) + offset;
            // The minimum stops a flood from rising above the priority it arrived with and keeps
            // the list index at 255 or less. With priority 254, level bytes 1 and 2 and offset 3,
            // the step is 5 and the offer goes to list 5.
            const int p = std::min(priority, step);
            lists[std::size_t(p)].push_back({r, c, nr, nc});
            top = std::max(top, p);
            ++queued;
        }
    };
    std::vector<std::pair<int, int>> points;
    for (int r = labels.lbound(0); r <= labels.ubound(0); ++r)
        for (int c = labels.lbound(1); c <= labels.ubound(1); ++c)
            if (labels(r, c) == -1)
                points.emplace_back(r, c);
    // Stability matters: equal heights stay in row, then column order, which settles the pixel of
    // a plateau that seeds first and so the numbering of the segments.
    std::stable_sort(points.begin(), points.end(), [&](auto a, auto b) {
        return grid.image(a.first, a.second)[kGradientPriority] > grid.image(b.first, b.second)[kGradientPriority];
    });
    std::size_t cursor = 0;
    // Has to run after each labelling, so that height(cursor) is the greatest height still
    // unlabelled.
    auto skipLabelled = [&] {
        while (cursor < points.size() && labels(points[cursor].first, points[cursor].second) != -1)
            ++cursor;
    };
    auto height = [&](std::size_t i) { return int(grid.image(points[i].first, points[i].second)[kGradientPriority]); };
    while (queued > 0 || cursor < points.size()) {
        while (queued > 0 && !(cursor < points.size() && top < height(cursor))) {
            const Offer o = lists[std::size_t(top)].front();
            lists[std::size_t(top)].pop_front();
            const int priority = top;
            if (--queued > 0)
                while (lists[std::size_t(top)].empty())
                    --top;
            // Several neighbours may have offered the same pixel. The first offer to leave labels
            // it, and the later ones are dropped here.
            if (labels(o.row, o.column) == -1) {
                labels(o.row, o.column) = labels(o.fromRow, o.fromColumn);
                expand(o.row, o.column, priority);
            }
            skipLabelled();
        }
        if (cursor < points.size()) {
            labels(points[cursor].first, points[cursor].second) = next++;
            expand(points[cursor].first, points[cursor].second, height(cursor));
            skipLabelled();
        }
    }
}

// Random images with few distinct heights and steps (long plateaus, so arrival order decides
// many pixels) and some pixels labelled beforehand; small ones, and ones tall enough to be
// copied in several bands of rows on 1, 3 and 8 threads.
TEST(WatershedGradientGraphTest, FloodsExactlyLikeThePlainAlgorithm)
{
    std::mt19937 random(11);
    for (int round = 0; round < 48; ++round) {
        SCOPED_TRACE(round);
        const int processors = std::array{1, 3, 8}[std::size_t(round % 3)];
        const orvane::utility::ForcedProcessorCount forced(processors);
        const int largest = round < 30 ? 40 : 200;
        const int rows = 1 + int(random() % std::uint32_t(largest)), columns = 1 + int(random() % std::uint32_t(largest));
        const int levels = round % 2 == 0 ? 3 : 256;
        std::vector<std::vector<int>> priorities(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(columns)));
        // Three levels are spread to heights 0, 127 and 254, since 255 / 2 is 127; 256 levels get
        // the factor 1 and fill the whole byte.
        for (auto& row : priorities)
            for (int& v : row)
                v = int(random() % std::uint32_t(levels)) * (255 / std::max(levels - 1, 1));
        GradientFlood flood(priorities);
        for (int r = kFirstRow; r < kFirstRow + rows; ++r)
            for (int c = kFirstColumn; c < kFirstColumn + columns; ++c) {
                // Level bytes are not spread. With three levels a step is at most 2 + 3 = 5, far
                // below the peaks at 127 and 254.
                flood.grid.image(r, c)[kGradientLevel] = std::uint8_t(random() % std::uint32_t(levels));
                if (random() % 25 == 0)
                    flood.grid.labels(r, c) = 0;
            }
        const std::int32_t offset = std::int32_t(random() % 4);
        // copy() duplicates the data, whereas passing a Blitz array by value shares it. So
        // referenceFlood writes into `expected` and leaves the grid untouched for the real flood.
        blitz::Array<std::int32_t, 2> expected = flood.grid.labels.copy();
        std::int32_t expectedNext = flood.labels.next;
        referenceFlood(flood.grid, expected, expectedNext, offset);

        GradientWatershedWork work(flood.grid.image, flood.labels, offset);
        watershedInner(work, ProgressSpan());
        EXPECT_EQ(flood.labels.next, expectedNext);
        ASSERT_TRUE(blitz::all(flood.grid.labels == expected));
    }
}

} // namespace
