/*
 * Checks how pending values reach the status array and how undo and redo reverse and repeat that.
 * A test fills the pending array, sets the write mask and changed rectangle, and calls
 * commitStatusChange, which merges the bits under the mask, records a step if it was given a
 * history, and grows the reported rectangle. undo() and redo() take no array: they act on the one
 * passed to the commit, and undo grows the reported rectangle as well. Further tests cover
 * rectangle merging, sub-sessions and addPixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StateFixtures.h"
#include "engine/state/ClassificationState.h"

namespace {

// A session over a 4 x 5 image with its status array.
class CommitTest : public ::testing::Test {
protected:
    // Declared before state, which is built from it; members are initialised in this order.
    blitz::Array<ImagePixel8, 2> image = makeImage(IndexRect(0, 0, 3, 4));
    ClassificationState state{image, nullptr, true};
    StatusArray status = makeStatus(IndexRect(0, 0, 3, 4), {0x01, 0x01, 0x01, 0x01, 0x01, //
                                                            0x01, 0x01, 0x01, 0x01, 0x01, //
                                                            0x01, 0x01, 0x01, 0x01, 0x01, //
                                                            0x01, 0x01, 0x01, 0x01, 0x01});

    // Prepares a commit without making it. Pending values outside r keep what an earlier stage
    // left there, which the commit must ignore.
    void stage(const IndexRect& r, std::uint8_t writeMask, std::uint8_t value)
    {
        state.pending.writeMask = writeMask;
        state.pending.changedRect = r;
        viewOf(state.pendingArray, r) = value;
    }
};

struct PixelCase {
    int status;
    int pendingValue;
    // Equals (status & ~writeMask) | (pendingValue & writeMask) in the cases below. With mask
    // 0x0f, status 0x41 and pending 0x04 give 0x40 | 0x04 = 0x44.
    int committed;
};

// One commit, each pixel a case, then undo and redo of its step. Undo must give back
// every byte the commit found, flags and working marks included, and redo the bytes the
// commit made, because the step records only the bits the commit changed.
TEST_F(CommitTest, CommitThroughTheWriteMaskIsUndoneAndRedoneExactly)
{
    const std::vector<std::vector<PixelCase>> byWriteMask = {
        // write mask 0x10: only the forced-edge bit is taken from the pending value
        {{0x22, 0x11, 0x32}, {0x32, 0x01, 0x22}, {0x04, 0x00, 0x04}},
        // write mask 0x0f: bare class values, as fills write them, keep the flags
        {{0x22, 0x08, 0x28}, {0x41, 0x04, 0x44}, {0x00, 0x02, 0x02}, {0x11, 0x12, 0x12}, {0x24, 0x24, 0x24}},
    };
    const std::vector<std::uint8_t> writeMasks = {0x10, 0x0f};
    for (std::size_t m = 0; m < writeMasks.size(); ++m) {
        SCOPED_TRACE(int(writeMasks[m]));
        const std::vector<PixelCase>& cases = byWriteMask[m];
        // A fresh state per mask keeps the history to a single step, so undo and redo act on the
        // commit just made.
        ClassificationState s(image, nullptr, true);
        const IndexRect r(1, 0, 1, int(cases.size()) - 1);
        StatusArray st(blitz::Range(0, 3), blitz::Range(0, 4));
        st = 0x01;
        std::vector<int> before, committed;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            st(1, int(i)) = std::uint8_t(cases[i].status);
            s.pendingArray(1, int(i)) = std::uint8_t(cases[i].pendingValue);
            before.push_back(cases[i].status);
            committed.push_back(cases[i].committed);
        }
        s.pending.writeMask = writeMasks[m];
        s.pending.changedRect = r;
        s.history.beginGroup();

        s.commitStatusChange(st, &s.history);
        EXPECT_EQ(bytesOf(viewOf(st, r)), committed);
        s.undo();
        // The step holds differences: 0x22 committed as 0x28 differs by 0x0a, and applying 0x0a by
        // exclusive or turns 0x28 back into 0x22, then 0x22 into 0x28 on redo.
        EXPECT_EQ(bytesOf(viewOf(st, r)), before);
        s.redo();
        EXPECT_EQ(bytesOf(viewOf(st, r)), committed);
    }
}

TEST_F(CommitTest, AnEmptyPendingRectangleChangesAndRecordsNothing)
{
    const auto original = bytesOf(status);
    state.reportedRect = IndexRect(2, 2, 2, 2);
    state.pendingArray = 0x04;
    state.pending.writeMask = 0xff;
    // Two ways to be empty: the default rectangle, and one whose last row 0 lies before its first
    // row 1.
    for (IndexRect empty : {IndexRect(), IndexRect(1, 0, 0, 4)}) {
        state.pending.changedRect = empty;
        state.commitStatusChange(status, &state.history);
    }
    EXPECT_EQ(bytesOf(status), original);
    EXPECT_EQ(state.history.undoCount(), 0);
    EXPECT_EQ(state.reportedRect, IndexRect(2, 2, 2, 2));
}

TEST_F(CommitTest, OnlyTheChangedRectangleIsReadAndWritten)
{
    state.pendingArray = 0x04; // stale values of an earlier operation everywhere
    state.pending.writeMask = 0x0f;
    state.pending.changedRect = IndexRect(1, 1, 2, 2);
    state.commitStatusChange(status, nullptr);
    for (int row = 0; row <= 3; ++row) {
        for (int column = 0; column <= 4; ++column) {
            const bool inside = row >= 1 && row <= 2 && column >= 1 && column <= 2;
            EXPECT_EQ(status(row, column), inside ? 0x04 : 0x01) << row << "," << column;
        }
    }
    // Without a history nothing is recorded.
    EXPECT_EQ(state.history.undoCount(), 0);
    EXPECT_EQ(state.history.redoCount(), 0);
    EXPECT_EQ(state.reportedRect, IndexRect(1, 1, 2, 2));
}

TEST_F(CommitTest, CommitsAndUndoStepsGrowTheReportedRectangle)
{
    stage(IndexRect(0, 3, 0, 4), 0x0f, 0x02);
    state.commitStatusChange(status, &state.history);
    stage(IndexRect(2, 1, 3, 1), 0x0f, 0x04);
    state.commitStatusChange(status, &state.history);
    // The smallest rectangle around both commits: rows 0..0 and 2..3 give 0..3, columns 3..4 and
    // 1..1 give 1..4.
    EXPECT_EQ(state.reportedRect, IndexRect(0, 1, 3, 4));

    state.reportedRect.reset(); // published
    stage(IndexRect(1, 2, 3, 3), 0x0f, 0x08);
    state.commitStatusChange(status, &state.history);
    EXPECT_EQ(state.reportedRect, IndexRect(1, 2, 3, 3));

    // Cleared so that the rectangle checked next comes from the undo alone. No beginGroup
    // separates the commits, so one undo takes back all three.
    state.reportedRect.reset();
    state.undo(); // the newest group holds all three steps
    EXPECT_EQ(state.reportedRect, IndexRect(0, 1, 3, 4));
    EXPECT_EQ(bytesOf(status), std::vector<int>(20, 0x01));
}

TEST(MergeReportedRectTest, Rules)
{
    struct Case {
        std::optional<IndexRect> stored;
        IndexRect added;
        IndexRect expected;
    };
    // Empty, yet with bounds that would distort a plain minimum and maximum: joined with (5, 2, 7,
    // 3) they would give (1, 2, 7, 9).
    const IndexRect emptyReset(1, 5, 0, 9);
    const Case cases[] = {
        {std::nullopt, IndexRect(5, 2, 7, 3), IndexRect(5, 2, 7, 3)},
        {std::nullopt, IndexRect(), IndexRect()},
        {emptyReset, IndexRect(5, 2, 7, 3), IndexRect(5, 2, 7, 3)},
        {IndexRect(5, 2, 7, 3), IndexRect(), IndexRect(5, 2, 7, 3)},
        {IndexRect(5, 2, 7, 3), IndexRect(0, 4, 6, 9), IndexRect(0, 2, 7, 9)},
    };
    const auto image = makeImage(IndexRect(0, 0, 0, 0));
    for (const Case& c : cases) {
        ClassificationState state(image, nullptr, true);
        state.reportedRect = c.stored;
        state.mergeReportedRect(c.added);
        // Even adding an empty rectangle to no value leaves a value behind.
        ASSERT_TRUE(state.reportedRect.has_value());
        EXPECT_EQ(*state.reportedRect, c.expected);
    }
}

// A sub-session commits into the shared status image in image coordinates.
TEST(SubSessionCommitTest, CommitsAndUndoesInImageCoordinates)
{
    const auto image = makeImage(IndexRect(0, 0, 29, 59));
    ClassificationState parent(image, nullptr, true);
    ClassificationState sub(viewOf(image, IndexRect(10, 30, 19, 49)), &parent, false);
    StatusArray status(30, 60);
    status = 0x01;

    const IndexRect r(12, 31, 13, 33);
    sub.pending.writeMask = 0x0f;
    sub.pending.changedRect = r;
    viewOf(sub.pendingArray, r) = 0x02;
    sub.commitStatusChange(status, &sub.history);
    // 2 rows by 3 columns make 6; counting over the whole status image shows that no other pixel
    // was set.
    EXPECT_EQ(int(blitz::count(0x02 == status)), 6);
    EXPECT_TRUE(blitz::all(0x02 == viewOf(status, r)));
    EXPECT_EQ(sub.reportedRect, r);

    sub.undo();
    EXPECT_TRUE(blitz::all(0x01 == status));
}

TEST(PendingChangeTest, AddPixelGrowsFromEitherEmptyForm)
{
    // The first pixel has to replace an empty rectangle. Merging it by minimum and maximum into
    // the second form would give rows 1..7 instead of 7..7.
    for (IndexRect empty : {IndexRect(), IndexRect(1, 40, 0, -40)}) {
        PendingChange p;
        p.changedRect = empty;
        p.addPixel(7, 3);
        EXPECT_EQ(p.changedRect, IndexRect(7, 3, 7, 3));
        p.addPixel(5, 9);
        p.addPixel(8, 1);
        EXPECT_EQ(p.changedRect, IndexRect(5, 1, 8, 9));
    }
}

} // namespace
