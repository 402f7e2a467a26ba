/*
 * Checks the pixel flood that labels basins and also records, for each label, the pixel pairs
 * where its region met another. PixelFlood prepares a grid whose frame acts as a barrier with
 * label 0; a test may then label seeds and queue entries by hand before watershedInner runs.
 * Labels are read from the grid's array and contacts from pointLists, which is indexed by label.
 * The last test gives the flood inputs that would lead it outside its arrays and expects an
 * exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/analysis/watershed/PixelWatershed.h"
#include "tests/engine/analysis/WatershedFixtures.h"

namespace {

// A grid whose frame holds the barrier label 0, made the way a caller makes it: the corner asks
// labelPointList for the first label, then the frame is filled with it.
struct PixelFlood {
    // Must stay declared before `labels`, whose initialiser uses grid.labels; members are built in
    // order of declaration.
    FloodGrid grid;
    WatershedLabels labels;

    PixelFlood(const std::vector<std::vector<int>>& levels, std::int32_t limit = kLabelLimitForTests)
        : grid(levels, kGradientLevel, -1), labels(grid.labels, limit)
    {
        // The grid was built with frame label -1, so no pixel is labelled yet and the corner
        // receives the first label, 0. Filling the frame afterwards gives its other pixels the
        // same label. The check is an EXPECT because a fatal ASSERT returns from the function,
        // which a constructor does not allow.
        const IndexRect d = domainOf(grid.labels);
        EXPECT_EQ(labelPointList(labels, IndexPoint{d.lboundRow, d.lboundColumn}), 0);
        fillOutsideRect(grid.labels, grid.interior, 0);
    }

    static constexpr std::int32_t kLabelLimitForTests = 2147483646;
};

// Every recorded pair comes from a pixel of the list's label and reaches another label.
void expectContactsCrossLabels(const WatershedLabels& labels)
{
    for (std::size_t l = 0; l < labels.pointLists.size(); ++l)
        for (const auto& [from, to] : labels.pointLists[l]) {
            EXPECT_EQ(labels.labels(from.row, from.column), std::int32_t(l));
            EXPECT_NE(labels.labels(to.row, to.column), std::int32_t(l));
        }
}

struct SeedCase {
    const char* name;
    std::vector<int> levels; // one row
    std::int32_t offset;
    std::vector<std::int32_t> labels;
};

TEST(WatershedPixelGraphTest, SeedsStartWhereNoQueuedPathReachesTheirHeight)
{
    // In {9, 2, 9} the way through the valley has height 2, below the second 9, so that peak seeds
    // label 2. With offset 7 it becomes 2 + 7 = 9, which equals the peak, and the first region
    // floods across.
    const std::vector<SeedCase> cases = {
        {"single pixel takes the first new label", {5}, 0, {1}},
        {"lower step between two peaks: second peak seeds", {9, 2, 9}, 0, {1, 1, 2}},
        {"step at peak height floods across", {9, 9, 9}, 0, {1, 1, 1}},
        {"offset raises the step up to the second peak", {9, 2, 9}, 7, {1, 1, 1}},
        {"lower peaks flood from the highest", {2, 9, 2}, 0, {1, 1, 1}},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelFlood flood({c.levels});
        WatershedWork work(flood.grid.image, flood.labels, c.offset);
        watershedInner(work, ProgressSpan());
        EXPECT_EQ(flood.grid.interiorLabels(), std::vector<std::vector<std::int32_t>>{c.labels});
        EXPECT_TRUE(work.queue.empty());
        // There is one list per label, the frame's 0 included. Taking the row's last label as the
        // highest holds for these cases: {1, 1, 2} needs 3 lists and {1, 1, 1} needs 2.
        EXPECT_EQ(flood.labels.pointLists.size(), std::size_t(c.labels.back() + 1));
        expectContactsCrossLabels(flood.labels);
    }
}

TEST(WatershedPixelGraphTest, RecordsOnePairPerEntryThatMeetsAnotherRegion)
{
    PixelFlood flood({{9, 2, 9}});
    WatershedWork work(flood.grid.image, flood.labels, 0);
    watershedInner(work, ProgressSpan());
    // The first peak's flood took the valley; the second peak's offer into it was popped once.
    const auto interiorPairs = [&](std::int32_t label) {
        std::vector<WatershedContact> pairs;
        for (const WatershedContact& p : flood.labels.pointLists[std::size_t(label)])
            if (flood.grid.interior.contains(p.second.row, p.second.column))
                pairs.push_back(p);
        return pairs;
    };
    // Both sides of the meeting are recorded, each in its own region's list with its own pixel
    // first: label 2 went from column 2 to column 1, label 1 from column 1 to column 2.
    EXPECT_EQ(interiorPairs(2), (std::vector<WatershedContact>{{flood.grid.at(0, 2), flood.grid.at(0, 1)}}));
    EXPECT_EQ(interiorPairs(1), (std::vector<WatershedContact>{{flood.grid.at(0, 1), flood.grid.at(0, 2)}}));
    // Each region met the barrier frame on every side it borders.
    EXPECT_EQ(flood.labels.pointLists[2].size(), 1u + 3u);
    // No entry starts from a frame pixel, so the frame's list stays empty although both regions
    // ran into it.
    EXPECT_TRUE(flood.labels.pointLists[0].empty());
}

TEST(WatershedPixelGraphTest, CallerSeedsSplitAPlateauAndTheirEntriesArePopped)
{
    PixelFlood flood({{5, 5, 5, 5, 5}});
    const std::int32_t left = labelPointList(flood.labels, flood.grid.at(0, 0));
    const std::int32_t right = labelPointList(flood.labels, flood.grid.at(0, 4));
    WatershedWork work(flood.grid.image, flood.labels, 0);
    // The fields are source, target, priority, levelSteps and distance. Priority 5 equals the
    // plateau's height; a lower one would let an unlabelled pixel of the plateau seed a basin
    // before these entries left.
    work.queue.push({flood.grid.at(0, 0), flood.grid.at(0, 1), 5, 1, 1});
    work.queue.push({flood.grid.at(0, 4), flood.grid.at(0, 3), 5, 1, 1});
    watershedInner(work, ProgressSpan());
    // The middle pixel is two steps from either seed, and this row pins down that the left one
    // gets it.
    EXPECT_EQ(flood.grid.interiorLabels(), (std::vector<std::vector<std::int32_t>>{{left, left, left, right, right}}));
    EXPECT_EQ(flood.labels.pointLists.size(), 3u); // no basin opened

    // With every pixel labelled there is nothing to seed, but queued entries still meet.
    PixelFlood labelled({{5, 5}});
    const std::int32_t a = labelPointList(labelled.labels, labelled.grid.at(0, 0));
    labelPointList(labelled.labels, labelled.grid.at(0, 1));
    WatershedWork meeting(labelled.grid.image, labelled.labels, 0);
    // The target already has a label, so popping this entry cannot spread anything and leaves just
    // the contact in the list of `a`.
    meeting.queue.push({labelled.grid.at(0, 0), labelled.grid.at(0, 1), 5, 1, 1});
    watershedInner(meeting, ProgressSpan());
    EXPECT_EQ(labelled.labels.pointLists[std::size_t(a)],
              (std::vector<WatershedContact>{{labelled.grid.at(0, 0), labelled.grid.at(0, 1)}}));
}

TEST(WatershedPixelGraphTest, LabelsPastTheLimitShareTheLimitAndItsList)
{
    // The frame takes label 0, so limit 1 leaves a single label for three separate peaks. All of
    // them get 1, and their contacts go into one list, which makes two lists with the frame's.
    PixelFlood flood({{9, 1, 9, 1, 9}}, 1);
    WatershedWork work(flood.grid.image, flood.labels, 0);
    watershedInner(work, ProgressSpan());
    EXPECT_EQ(flood.grid.interiorLabels(), (std::vector<std::vector<std::int32_t>>{{1, 1, 1, 1, 1}}));
    EXPECT_EQ(flood.labels.pointLists.size(), 2u);
    EXPECT_THROW(WatershedLabels(flood.grid.labels, -1), std::invalid_argument);
}

TEST(WatershedPixelGraphTest, RefusesFloodsThatWouldLeaveTheLabelArray)
{
    {
        SCOPED_TRACE("unlabelled pixel on the frame");
        // Frame label -1 leaves the frame open to seeding, and a flood from there would look for
        // neighbours beyond the array. Building the work is outside the EXPECT_THROW, so the
        // refusal has to come from watershedInner.
        FloodGrid grid({{1, 2}}, kGradientLevel, -1);
        WatershedLabels labels(grid.labels, 3);
        WatershedWork work(grid.image, labels, 0);
        EXPECT_THROW(watershedInner(work, ProgressSpan()), std::invalid_argument);
    }
    {
        SCOPED_TRACE("image smaller than the label array");
        PixelFlood flood({{1, 2}});
        WatershedWork work(viewOf(flood.grid.image, flood.grid.interior), flood.labels, 0);
        EXPECT_THROW(watershedInner(work, ProgressSpan()), std::invalid_argument);
    }
    {
        SCOPED_TRACE("caller entry outside the label array");
        PixelFlood flood({{1, 2}});
        // The frame's corner is (9, 19), the first element of the label array. The entry's target
        // (8, 19) lies one row above it.
        const IndexPoint frame{kFirstRow - 1, kFirstColumn - 1};
        WatershedWork work(flood.grid.image, flood.labels, 0);
        work.queue.push({frame, IndexPoint{frame.row - 1, frame.column}, 5, 0, 1});
        EXPECT_THROW(watershedInner(work, ProgressSpan()), std::invalid_argument);
    }
    {
        SCOPED_TRACE("caller entry from a label without a contact list");
        PixelFlood flood({{1, 2}});
        // Label 7 is written straight into the array. The frame's label is the only one handed out
        // so far, so pointLists has one list and no place for a contact of label 7.
        flood.grid.labels(kFirstRow, kFirstColumn) = 7;
        WatershedWork work(flood.grid.image, flood.labels, 0);
        work.queue.push({flood.grid.at(0, 0), flood.grid.at(0, 1), 5, 0, 1});
        EXPECT_THROW(watershedInner(work, ProgressSpan()), std::invalid_argument);
    }
}

} // namespace
