#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/analysis/watershed/GradientWatershed.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/analysis/WatershedFixtures.h"

namespace {

// A grid whose frame is segment 0, the first label of the counter.
struct GradientFlood {
    FloodGrid grid;
    PixelLabels labels;

    explicit GradientFlood(const std::vector<std::vector<int>>& priorities) : grid(priorities, kGradientPriority, 0)
    {
        labels.labels.reference(grid.labels);
        labels.take();
    }
};

TEST(WatershedGradientGraphTest, EqualPrioritiesLeaveInTheOrderTheyCame)
{
    // The right peak seeds first and offers the middle pixel first; a heap ordered by position
    // would hand it to the left peak instead.
    GradientFlood flood({{8, 5, 9}});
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
    std::vector<std::vector<int>> priorities(200, std::vector<int>(200));
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c)
            priorities[r][c] = (r * 37 + c * 91) % 256;
    GradientFlood flood(priorities);
    ProgressRecorder receiver;
    GradientWatershedWork work(flood.grid.image, flood.labels, 3);
    watershedInner(work, spanOver(receiver, 0.2f, 0.6f));

    ASSERT_GE(receiver.reports(), 3);
    float last = 0.2f;
    for (int k = 0; k < receiver.reports(); ++k) {
        const float position = receiver.fractions[std::size_t(k)];
        EXPECT_EQ(receiver.texts[std::size_t(k)], kWatershedCheckpoint);
        EXPECT_GE(position, last);
        EXPECT_LE(position, 0.05f * 0.2f + 0.95f * 0.6f + 1e-6f);
        last = position;
    }
    for (int r = flood.grid.interior.lboundRow; r <= flood.grid.interior.uboundRow; ++r)
        for (int c = flood.grid.interior.lboundColumn; c <= flood.grid.interior.uboundColumn; ++c)
            ASSERT_GT(flood.grid.labels(r, c), 0);
}

} // namespace
