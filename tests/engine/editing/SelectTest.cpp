#include <gtest/gtest.h>

#include <vector>

#include "engine/state/ClassificationState.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/editing/FakePartition.h"
#include "tests/engine/state/StateFixtures.h"

namespace {

constexpr int U = 0x01, K = 0x02, P = 0x21;
constexpr SelectionRule kPaintKeep{0x02, 0x0f, 0x0f, 0x3f};

// A 3 x 8 image whose partition labels hold three areas of label 0 (A, columns 0-1; C,
// columns 4-5; D, column 7) and one of label 1 (B, columns 2-3), kept apart by label 2;
// B touches A and C. The segment labels put A and part of B into one segment. The pixel
// at (1, 5) is protected.
class SelectTest : public ::testing::Test {
protected:
    static constexpr IndexRect kImage{0, 0, 2, 7};

    SelectTest()
    {
        state.classLabelView.reference(makeLabels(kImage, {0, 0, 1, 1, 0, 0, 2, 0, //
                                                           0, 0, 1, 1, 0, 0, 2, 0, //
                                                           2, 2, 2, 2, 2, 2, 2, 0}));
        state.classCount = 3;
        state.segmentLabelView.reference(makeLabels(kImage, {5, 5, 5, 6, 6, 6, 6, 6, //
                                                             5, 5, 5, 6, 6, 6, 6, 6, //
                                                             7, 7, 7, 7, 7, 7, 7, 7}));
    }

    void select(const IndexRect& rect, int type, const SelectionRule& rule, int level,
                const StatusArray* mask = nullptr)
    {
        state.select(rect, mask, status, type, rule, level, partition.function(), ProgressSpan());
    }

    blitz::Array<ImagePixel8, 2> image = makeImage(kImage);
    ClassificationState state{image, nullptr, true};
    StatusArray status = makeStatus(kImage, {U, U, U, U, U, U, U, U, //
                                             U, U, U, U, U, P, U, U, //
                                             U, U, U, U, U, U, U, U});
    FakePartition partition;
};

struct LabelCase {
    const char* name;
    int type;
    int level;
    float imageTol;
    std::vector<int> expected;
};

// A Keep stroke over the border of A and B, in every label-following way.
TEST_F(SelectTest, LabelTypesFollowTheirLabelsUnderTheProtectRule)
{
    const std::vector<int> grownIntoC = {K, K, K, K, K, K, U, U, //
                                         K, K, K, K, K, P, U, U, //
                                         U, U, U, U, U, U, U, U};
    const std::vector<LabelCase> cases = {
        {"local grows from A and B into C, not across label 2 into D", SelectLocal, 1, 2.0f, grownIntoC},
        {"local at level 0 with segments follows segment 5 only", SelectLocal, 0, 2.0f,
         {K, K, K, U, U, U, U, U, //
          K, K, K, U, U, P, U, U, //
          U, U, U, U, U, U, U, U}},
        {"local at level 0 without segments uses the partition and grows", SelectLocal, 0, 1.0f, grownIntoC},
        {"global takes every pixel of labels 0 and 1", SelectGlobal, 1, 2.0f,
         {K, K, K, K, K, K, U, K, //
          K, K, K, K, K, P, U, K, //
          U, U, U, U, U, U, U, K}},
        {"same-label takes the areas under the stroke", SelectSameLabel, 1, 2.0f,
         {K, K, K, K, U, U, U, U, //
          K, K, K, K, U, P, U, U, //
          U, U, U, U, U, U, U, U}},
    };
    const std::vector<int> before = bytesOf(status);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.params.imageTol = c.imageTol;
        state.partitionLevel = -1;
        state.history.clear();
        select(IndexRect(0, 1, 0, 2), c.type, kPaintKeep, c.level);
        EXPECT_EQ(bytesOf(status), c.expected);
        EXPECT_EQ(state.history.undoCount(), 1);
        state.undo();
        EXPECT_EQ(bytesOf(status), before);
    }
}

TEST_F(SelectTest, ExactTakesTheMarkedPixelsOfTheRectangleInsideTheImage)
{
    state.pendingArray(2, 0) = 0x77;
    const StatusArray mask = makeStatus(IndexRect(0, 4, 1, 8), {1, 0, 1, 1, 1, //
                                                                1, 1, 1, 1, 1});
    select(IndexRect(0, 4, 1, 8), SelectExact, kPaintKeep, 0, &mask);
    EXPECT_EQ(bytesOf(status), (std::vector<int>{U, U, U, U, K, U, K, K, //
                                                 U, U, U, U, K, P, K, K, //
                                                 U, U, U, U, U, U, U, U}));
    EXPECT_EQ(state.pending.changedRect, IndexRect(0, 4, 1, 7));
    // Pending values outside the selected rectangle stay for whoever wrote them.
    EXPECT_EQ(state.pendingArray(2, 0), 0x77);
    EXPECT_EQ(state.history.undoCount(), 1);
    EXPECT_TRUE(partition.levels.empty());

    // A stroke wholly outside the image or wholly unmarked changes and records nothing.
    const StatusArray zeros = makeStatus(IndexRect(2, 0, 2, 1), {0, 0});
    state.history.clear();
    const std::vector<int> after = bytesOf(status);
    select(IndexRect(5, 0, 6, 3), SelectExact, kPaintKeep, 0);
    select(IndexRect(2, 0, 2, 1), SelectExact, kPaintKeep, 0, &zeros);
    EXPECT_EQ(bytesOf(status), after);
    EXPECT_EQ(state.history.undoCount(), 0);
}

TEST_F(SelectTest, FlagChangesCommitWithoutAnUndoStepAndKeepTheClass)
{
    status(0, 0) = 0x12;
    const SelectionRule setEdge{0x10, 0x10, 0x01, 0x10};
    select(IndexRect(0, 0, 0, 3), SelectExact, setEdge, 0);
    EXPECT_EQ(bytesOf(viewOf(status, IndexRect(0, 0, 0, 3))), (std::vector<int>{0x12, 0x11, 0x11, 0x11}));
    const SelectionRule clearEdge{0x01, 0x10, 0x10, 0x10};
    select(IndexRect(0, 0, 0, 2), SelectExact, clearEdge, 0);
    EXPECT_EQ(bytesOf(viewOf(status, IndexRect(0, 0, 0, 3))), (std::vector<int>{0x02, 0x01, 0x01, 0x11}));
    EXPECT_EQ(state.history.undoCount(), 0);
}

// Clearing a flag gives a pixel without a status the new value 0, which cannot mark it
// as taken; a label fill over such pixels must still end.
TEST_F(SelectTest, AFillOverPixelsWhoseNewValueIsZeroEnds)
{
    status = 0x00;
    status(0, 0) = 0x11;
    const SelectionRule clearEdge{0x01, 0x10, 0x10, 0x10};
    state.partitionLevel = 0;
    for (int type : {SelectLocal, SelectSameLabel}) {
        select(IndexRect(0, 0, 1, 1), type, clearEdge, 1);
        EXPECT_EQ(status(0, 0), 0x01);
        EXPECT_EQ(status(1, 1), 0x00);
        status(0, 0) = 0x11;
    }
}

TEST_F(SelectTest, ASelectionForALaterOperationStaysStagedWithoutACommit)
{
    status(0, 0) = K;
    status(0, 2) = 0x04;
    select(IndexRect(0, 0, 0, 3), SelectExact, SelectionRule{0x02, 0x0f, 0x02, 0x3f}, 0);
    EXPECT_EQ(bytesOf(viewOf(state.pendingArray, IndexRect(0, 0, 0, 3))), (std::vector<int>{K, 0, 0, 0}));
    EXPECT_EQ(state.pending.changedRect, IndexRect(0, 0, 0, 0));
    EXPECT_EQ(status(0, 0), K);
    EXPECT_EQ(state.history.undoCount(), 0);
}

TEST_F(SelectTest, ThePartitionRunsOnlyForANewLevelAndOnlyCompletedLevelsCount)
{
    select(IndexRect(0, 1, 0, 2), SelectGlobal, kPaintKeep, 3);
    select(IndexRect(0, 1, 0, 2), SelectLocal, kPaintKeep, 3);
    EXPECT_EQ(partition.levels, std::vector<int>{2});

    // Strengths beyond the classification's levels ask for its last level.
    select(IndexRect(0, 1, 0, 2), SelectGlobal, kPaintKeep, 12);
    select(IndexRect(0, 1, 0, 2), SelectGlobal, kPaintKeep, -4);
    EXPECT_EQ(partition.levels, (std::vector<int>{2, 6, -1}));

    // An interrupted partition leaves no level behind, so the same level is asked again.
    partition.cancel = true;
    EXPECT_THROW(select(IndexRect(0, 1, 0, 2), SelectGlobal, kPaintKeep, 5), LmExCancel);
    EXPECT_EQ(state.partitionLevel, ClassificationState::kPartitionInterrupted);
    partition.cancel = false;
    select(IndexRect(0, 1, 0, 2), SelectGlobal, kPaintKeep, 5);
    EXPECT_EQ(partition.levels, (std::vector<int>{2, 6, -1, 4, 4}));
    EXPECT_EQ(state.partitionLevel, 4);
}

TEST_F(SelectTest, ReportsFollowTheSpanAndTheFinalReportComesBeforeTheCommit)
{
    ProgressRecorder receiver;
    state.select(IndexRect(0, 1, 0, 2), nullptr, status, SelectGlobal, kPaintKeep, 2, partition.function(),
                 spanOver(receiver, 0.0f, 0.95f));
    const std::vector<float> expected = {0.2375f, 0.59375f, 0.83125f, 0.95f};
    ASSERT_EQ(receiver.fractions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(receiver.fractions[i], expected[i]);

    // A flag change has no undo step, so a cancel at the last report must find it not yet made.
    const std::vector<int> before = bytesOf(status);
    receiver.cancelAtFraction = 0.95f;
    ProgressSpan again(&receiver, 0.0f);
    EXPECT_THROW(state.select(IndexRect(0, 0, 1, 7), nullptr, status, SelectExact, SelectionRule{0x10, 0x10, 0x01, 0x10},
                              0, partition.function(), again.sub(0.95f)),
                 LmExCancel);
    EXPECT_EQ(bytesOf(status), before);
}

// A sub-session that borrows its parent's analysis re-partitions the parent, whose labels
// its windows show, and follows the level even when the parent already holds it.
TEST_F(SelectTest, ABorrowingSubSessionPartitionsItsParent)
{
    state.analysisImage.resize(blitz::Range(0, 2), blitz::Range(0, 7));
    state.gradientImage.resize(blitz::Range(-2, 4), blitz::Range(-2, 9));
    state.gradientView.reference(viewOf(state.gradientImage, kImage));
    state.widthView.resize(blitz::Range(0, 2), blitz::Range(0, 7));
    const IndexRect patch(0, 2, 1, 5);
    ClassificationState sub(viewOf(image, patch), &state, false);
    sub.syncFromParent();
    StatusArray subStatus = viewOf(status, patch);

    sub.select(IndexRect(0, 3, 0, 4), nullptr, subStatus, SelectLocal, kPaintKeep, 3, partition.function(),
               ProgressSpan());
    EXPECT_EQ(partition.owners, std::vector<ClassificationState*>{&state});
    EXPECT_EQ(state.partitionLevel, 2);
    EXPECT_EQ(sub.partitionLevel, 2);
    // B and the part of C inside the patch.
    EXPECT_EQ(bytesOf(subStatus), (std::vector<int>{K, K, K, K, //
                                                    K, K, K, P}));

    sub.partitionLevel = -1;
    sub.select(IndexRect(0, 3, 0, 4), nullptr, subStatus, SelectLocal, kPaintKeep, 3, partition.function(),
               ProgressSpan());
    EXPECT_EQ(partition.owners.size(), 1u);
    EXPECT_EQ(sub.partitionLevel, 2);
}

} // namespace
