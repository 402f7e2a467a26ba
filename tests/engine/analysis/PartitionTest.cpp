/*
 * Checks how pixels get their class labels from a finished colour classification, first by looking
 * up each pixel's value at a level, then by letting each segment take the class most frequent
 * among its pixels. The first tests call these two steps directly on small arrays. The fixture
 * then prepares a whole state, and its tests compare the combined operation with the same two
 * steps run separately. Levels must be reset from an image and then run before pixels can be
 * labelled.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/state/ClassificationState.h"
#include "tests/engine/analysis/ColourLevelsFixtures.h"
#include "tests/engine/state/StateFixtures.h"

namespace {

using classification::GlobalClassification;

TEST(PartitionTest, EveryPixelTakesTheClassOfItsValueAtTheLevel)
{
    const IndexRect area(3, 4, 42, 33);
    const blitz::Array<AnalysisPixel, 2> image = makeFeatureImage(area);
    GlobalClassification gc;
    gc.resetLevels(image);
    // No class has a negative number, so a pixel that the call leaves unwritten still holds -7 and
    // fails the check below.
    blitz::Array<std::int32_t, 2> labels = filledArrayOver<std::int32_t>(area, -7);
    EXPECT_THROW(gc.partition(labels, 0, ProgressSpan()), std::logic_error); // not classified yet
    gc.run(ProgressSpan());

    for (int level = 0; level < classification::kColourLevels; ++level) {
        SCOPED_TRACE(level);
        const auto classes = classesOf(gc.level(level));
        EXPECT_EQ(gc.partition(labels, level, ProgressSpan()), gc.classCount(level));
        for (int r = area.lboundRow; r <= area.uboundRow; ++r)
            for (int c = area.lboundColumn; c <= area.uboundColumn; ++c) {
                ASSERT_GE(labels(r, c), 0);
                ASSERT_LT(labels(r, c), gc.classCount(level));
                // The expected class is looked up through the pixel's feature key at this level,
                // so labels that are in range but belong to another value are caught too.
                ASSERT_EQ(labels(r, c), classes.at(classification::featureKeyOf(image(r, c), level)));
            }
    }
    // Both ends of the level range are tried, as a level indexes the stored classifications.
    EXPECT_THROW(gc.partition(labels, 7, ProgressSpan()), std::out_of_range);
    EXPECT_THROW(gc.partition(labels, -1, ProgressSpan()), std::out_of_range);
    // One column narrower than the image (up to 32 instead of 33), so the labels cannot hold every
    // pixel.
    blitz::Array<std::int32_t, 2> tooSmall = filledArrayOver<std::int32_t>(IndexRect(3, 4, 42, 32), 0);
    EXPECT_THROW(gc.partition(tooSmall, 0, ProgressSpan()), std::invalid_argument);
}

TEST(PartitionTest, EachSegmentTakesTheClassMostOfItsPixelsHave)
{
    // The bounds start away from zero, so code that counts from index 0 would miss the data.
    const IndexRect area(10, 20, 12, 23);
    blitz::Array<std::int32_t, 2> segments = filledArrayOver<std::int32_t>(area, 0);
    blitz::Array<std::int32_t, 2> classes = filledArrayOver<std::int32_t>(area, 0);
    const std::vector<std::vector<int>> segmentRows = {{0, 0, 1, 1}, {0, 0, 1, -1}, {2, 2, -1, -1}};
    const std::vector<std::vector<int>> classRows = {{5, 6, 7, 7}, {6, 5, 8, 9}, {4, 4, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            segments(10 + r, 20 + c) = segmentRows[r][c];
            classes(10 + r, 20 + c) = classRows[r][c];
        }
    std::vector<std::int32_t> majority;
    // The count is 4 although the labels stop at 2, which gives segment 3 an entry without pixels.
    // Segment 1 sees classes 7, 7 and 8 and takes 7.
    classification::countLabelPairs(majority, 4, segments, classes, ProgressSpan());
    // Segment 0 splits 2:2 between classes 5 and 6; 6 reached 2 first in row-major order.
    // Segment 3 has no pixels; the -1 pixels (classes 9 and 1) count for no segment.
    EXPECT_EQ(majority, (std::vector<std::int32_t>{6, 7, 4, 0}));

    // With a count of 2 the valid segments are 0 and 1, so the pixels labelled 2 must be refused
    // rather than counted past the end.
    EXPECT_THROW(classification::countLabelPairs(majority, 2, segments, classes, ProgressSpan()), std::out_of_range);
}

class PartitionStateTest : public testing::Test {
protected:
    PartitionStateTest() : state(makeImage(area), nullptr, true)
    {
        // reference() takes over the shape, index bounds and storage of the other array, whereas
        // assignment would copy elements into an array that already has a matching shape.
        state.analysisImage.reference(makeFeatureImage(area));
        state.analysisRect = area;
        classification::colourLevelsOf(state).resetLevels(state.analysisImage);
        classification::colourLevelsOf(state).run(ProgressSpan());
        // Two segments, left and right, and a row with no segment.
        state.segmentLabels.reference(filledArrayOver<std::int32_t>(area, 0));
        // Columns 20 to 34 become segment 1. The next line must follow, as it clears row 1 across
        // both segments.
        state.segmentLabels(blitz::Range::all(), blitz::Range(area.lboundColumn + 15, area.uboundColumn)) = 1;
        state.segmentLabels(area.lboundRow + 4, blitz::Range::all()) = -1;
        state.segmentLabelView.reference(state.segmentLabels);
        state.segmentCount = 2;
    }

    // Labels a fresh array straight from the classification, without touching the state's own
    // label arrays, so the result can serve as the expected value.
    blitz::Array<std::int32_t, 2> ownClasses(int level)
    {
        blitz::Array<std::int32_t, 2> out = filledArrayOver<std::int32_t>(area, -1);
        state.globalClassification->partition(out, level, ProgressSpan());
        return out;
    }

    // Must stay declared before state: members are initialised in declaration order, and the
    // constructor builds the state's image from this rectangle.
    const IndexRect area{-3, 5, 16, 34};
    ClassificationState state;
};

TEST_F(PartitionStateTest, WithoutSegmentationEveryPixelKeepsItsClassAtLevelZero)
{
    // At this tolerance the segments set up by the fixture must be ignored. The partition level is
    // still -1, meaning none chosen, and level 0 is used for it.
    state.params.imageTol = 1.0f;
    ASSERT_EQ(state.partitionLevel, -1);
    classification::partitionClasses(state, ProgressSpan());
    EXPECT_EQ(state.classCount, state.globalClassification->classCount(0));
    EXPECT_EQ(domainOf(state.classLabelView), area);
    // The label storage is larger than the area, and the view covers just the area itself.
    EXPECT_EQ(domainOf(state.classLabels), dilateRect(area, IndexRect(0, 0, 2, 2)));
    EXPECT_TRUE(blitz::all(state.classLabelView == ownClasses(0)));
}

TEST_F(PartitionStateTest, SegmentsTakeTheirMajorityAndStorageIsReused)
{
    state.params.imageTol = 1.5f;
    // The first pass creates the label storage; the second, at another level, must write into the
    // same memory.
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        state.partitionLevel = level;
        // Noted before the call, since afterwards the old address would be gone. The first pass
        // has nothing to compare, hence the null.
        const std::int32_t* storage = level == 0 ? nullptr : state.classLabels.data();
        classification::partitionClasses(state, ProgressSpan());
        if (storage) {
            EXPECT_EQ(state.classLabels.data(), storage);
        }
        EXPECT_EQ(state.classCount, state.globalClassification->classCount(level));

        const blitz::Array<std::int32_t, 2> own = ownClasses(level);
        std::vector<std::int32_t> majority;
        classification::countLabelPairs(majority, 2, state.segmentLabelView, own, ProgressSpan());
        for (int r = area.lboundRow; r <= area.uboundRow; ++r)
            for (int c = area.lboundColumn; c <= area.uboundColumn; ++c) {
                const std::int32_t segment = state.segmentLabelView(r, c);
                // Pixels in the row without a segment keep their own class; the others take the
                // majority of their segment, recomputed here from the unmerged classes.
                ASSERT_EQ(state.classLabelView(r, c), segment < 0 ? own(r, c) : majority[std::size_t(segment)]);
                ASSERT_LT(state.classLabelView(r, c), state.classCount);
            }
    }
}

} // namespace
