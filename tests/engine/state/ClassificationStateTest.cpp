/*
 * Checks how a classification state is built over an image: its starting values, the arrays it
 * allocates, the pixels it shares with the caller, and its cleanup when an allocation fails.
 * Arrays keep image coordinates, so a state over a window is indexed from the window's own corner
 * rather than from 0. The last test relies on a helper that makes a chosen allocation throw and
 * counts the live ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "StateFixtures.h"
#include "engine/state/ClassificationState.h"
#include "tests/engine/AllocationFailure.h"

namespace {

TEST(ClassificationStateTest, NewStateHasNothingPendingReportedOrRecorded)
{
    const auto image = makeImage(IndexRect(0, 0, 3, 4));
    ClassificationState state(image, nullptr, true);

    // No value at all differs from a rectangle that is present but empty; changedRect starts in
    // that second form.
    EXPECT_FALSE(state.reportedRect.has_value());
    EXPECT_EQ(state.history.undoCount(), 0);
    EXPECT_EQ(state.history.redoCount(), 0);
    EXPECT_EQ(state.history.capacity(), 200);
    EXPECT_TRUE(state.pending.changedRect.empty());
    EXPECT_EQ(state.parent, nullptr);
    EXPECT_TRUE(state.ownAnalysis);
    EXPECT_EQ(state.params, kInitialClassificationParams);
    for (const ClassificationParams& stage : state.stageParams)
        EXPECT_EQ(stage, kUnsetClassificationParams);
    EXPECT_EQ(state.partitionLevel, -1);
    EXPECT_EQ(state.unitHistogram.numElements(), 1);
    EXPECT_EQ(state.unitHistogram(0), 1);
    // The state views the caller's pixels rather than copying them.
    EXPECT_EQ(state.imageView.data(), image.data());
}

TEST(ClassificationStateTest, InitialParametersAreTheDefaultsOverTheUnsetRecord)
{
    const ClassificationParams& p = kInitialClassificationParams;
    EXPECT_EQ(p.colourBits, 5);
    EXPECT_FLOAT_EQ(p.featureTol, 1.1f);
    EXPECT_FLOAT_EQ(p.imageTol, 2.0f);
    EXPECT_FLOAT_EQ(p.focus, 0.0f);
    EXPECT_EQ(p.interpolation, 0);
    EXPECT_EQ(p.resolution, 8);
    EXPECT_EQ(p.overlap, 1);
    EXPECT_EQ(p.inFocusEdgeWidth, 2);
    // Words the defaults do not set keep their unset values.
    EXPECT_EQ(p.floatA, -1.0f);
    EXPECT_EQ(p.floatB, -1.0f);
    EXPECT_EQ(p.floatC, -1.0f);
    EXPECT_EQ(p.intD, -1);
    EXPECT_EQ(p.blendMode, 0);
    EXPECT_EQ(p.fgSampling, 1);
    EXPECT_EQ(p.bgSampling, 1);
}

struct FramedCase {
    IndexRect image;
    // The image rectangle widened by one on every side: rows 10..19 and columns 30..49 become
    // 9..20 and 29..50.
    IndexRect framed;
};

class FramedPendingTest : public ::testing::TestWithParam<FramedCase> {};

// The framed pending array keeps the image's indices, one extra element on every side
// holding 1, and shares its interior with the pending-change array.
TEST_P(FramedPendingTest, FrameSurroundsTheImageInImageCoordinates)
{
    const FramedCase& c = GetParam();
    const auto image = makeImage(c.image);
    ClassificationState state(image, nullptr, true);

    EXPECT_EQ(domainOf(state.pendingArray), c.image);
    EXPECT_EQ(domainOf(state.framedPending), c.framed);
    for (int row = c.framed.lboundRow; row <= c.framed.uboundRow; ++row) {
        for (int column = c.framed.lboundColumn; column <= c.framed.uboundColumn; ++column) {
            if (!c.image.contains(row, column)) {
                EXPECT_EQ(state.framedPending(row, column), 1) << row << "," << column;
            }
        }
    }

    // Values are written through one array and read through the other, in both directions; a
    // copied interior would pass the frame check above but fail here.
    state.pendingArray(c.image.lboundRow, c.image.uboundColumn) = 0x42;
    EXPECT_EQ(state.framedPending(c.image.lboundRow, c.image.uboundColumn), 0x42);
    state.framedPending(c.image.uboundRow, c.image.lboundColumn) = 0x17;
    EXPECT_EQ(state.pendingArray(c.image.uboundRow, c.image.lboundColumn), 0x17);
}

INSTANTIATE_TEST_SUITE_P(Views, FramedPendingTest,
                         ::testing::Values(FramedCase{IndexRect(0, 0, 0, 0), IndexRect(-1, -1, 1, 1)},
                                           FramedCase{IndexRect(10, 30, 19, 49), IndexRect(9, 29, 20, 50)}));

TEST(ClassificationStateTest, SubSessionStateOverAWindowOfItsParentsImage)
{
    const auto image = makeImage(IndexRect(0, 0, 39, 59));
    ClassificationState parent(image, nullptr, true);
    const IndexRect window(10, 30, 19, 49);
    ClassificationState sub(viewOf(image, window), &parent, false);

    EXPECT_EQ(sub.parent, &parent);
    EXPECT_FALSE(sub.ownAnalysis);
    EXPECT_EQ(domainOf(sub.imageView), window);
    // Equal addresses at the same indices show a shared buffer that was not rebased to 0.
    EXPECT_EQ(&sub.imageView(10, 30), &image(10, 30));
    EXPECT_EQ(domainOf(sub.pendingArray), window);
}

// Whichever allocation of the construction fails, the exception reaches the caller and
// every member built before it is released again.
TEST(ClassificationStateTest, FailedConstructionReleasesWhatWasBuilt)
{
    const auto image = makeImage(IndexRect(5, 7, 24, 36));
    long failures = 0;
    // Round n lets n allocations succeed and fails the next, so round 0 fails the very first. The
    // loop ends at the first round in which the construction needs no more than n allocations.
    for (long n = 0;; ++n) {
        const long before = allocation_failure::live();
        bool threw = false;
        const bool failed = allocation_failure::runFailingAfter(n, [&] {
            try {
                // The state is destroyed at the end of the try block, so the live count must also
                // balance in the round that succeeds.
                ClassificationState state(image, nullptr, true);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        // An injected failure that did not reach the caller as bad_alloc would make these two
        // differ.
        EXPECT_EQ(threw, failed) << "allocation " << n;
        EXPECT_EQ(allocation_failure::live(), before) << "allocation " << n;
        if (!failed)
            break;
        ++failures;
    }
    EXPECT_GE(failures, 3); // the history, the unit histogram and the framed pending array
}

} // namespace
