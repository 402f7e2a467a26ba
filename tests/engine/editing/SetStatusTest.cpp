/*
 * Writes a source status array into the session's statuses through setStatus and checks the
 * resulting bytes, the reported rectangle and the undo history. Each test starts from the same 2 x
 * 4 statuses and compares byte copies taken before and after the call. The last test repeats the
 * call under failing allocations until one run gets through.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "engine/state/ClassificationState.h"
#include "engine/state/IiUndoModifyStatus.h"
#include "tests/engine/AllocationFailure.h"
#include "tests/engine/state/StateFixtures.h"

namespace {

class SetStatusTest : public ::testing::Test {
protected:
    static constexpr IndexRect kImage{0, 0, 1, 3};

    blitz::Array<ImagePixel8, 2> image = makeImage(kImage);
    ClassificationState state{image, nullptr, true};
    StatusArray status = makeStatus(kImage, {0x11, 0x01, 0x00, 0x04, //
                                             0x02, 0x21, 0x01, 0x01});
};

// A source reaching past the image's right side: it covers columns 1 to 4 of both rows.
TEST_F(SetStatusTest, SourceBytesReplaceStatusesWhereBothHoldOneAsOneUndoableStep)
{
    // Column 4, with the two 0x99, lies outside the image, so the overlap is columns 1 to 3, the
    // rectangle expected below.
    const StatusArray source = makeStatus(IndexRect(0, 1, 1, 4), {0x22, 0x08, 0x00, 0x99, //
                                                                  0x11, 0x00, 0x32, 0x99});
    // Starts non-empty, so the later check shows that the call emptied it.
    state.pending.changedRect = IndexRect(0, 0, 0, 0);
    const std::vector<int> before = bytesOf(status);
    // 0x01 takes 0x22 with its flag, 0x00 keeps no status, a source 0 keeps the status,
    // and the protected 0x21 is overwritten as well: no protect rule applies.
    const std::vector<int> loaded = {0x11, 0x22, 0x00, 0x04, //
                                     0x02, 0x11, 0x01, 0x32};
    state.setStatus(status, source);
    EXPECT_EQ(bytesOf(status), loaded);
    EXPECT_EQ(state.reportedRect, IndexRect(0, 1, 1, 3));
    EXPECT_TRUE(state.pending.changedRect.empty());
    EXPECT_EQ(state.history.undoCount(), 1);
    state.undo();
    EXPECT_EQ(bytesOf(status), before);
    state.redo();
    EXPECT_EQ(bytesOf(status), loaded);
}

TEST_F(SetStatusTest, AnEmptySourceStillRecordsAStepOverItsRectangle)
{
    StatusArray zeros(blitz::Range(0, 1), blitz::Range(0, 3));
    zeros = 0;
    const std::vector<int> before = bytesOf(status);
    state.setStatus(status, zeros);
    EXPECT_EQ(bytesOf(status), before);
    EXPECT_EQ(state.reportedRect, kImage);
    EXPECT_EQ(state.history.undoCount(), 1);

    // A source outside the status array does nothing at all.
    state.reportedRect.reset();
    // The first call left one step behind, which would hide whether the second call adds its own.
    state.history.clear();
    state.setStatus(status, makeStatus(IndexRect(5, 5, 5, 5), {0x02}));
    EXPECT_FALSE(state.reportedRect.has_value());
    EXPECT_EQ(state.history.undoCount(), 0);
}

TEST_F(SetStatusTest, AFailedAllocationLeavesTheStatusesAsTheyWere)
{
    // Seven of the eight statuses differ from 0x02, so a partial write would show.
    const StatusArray source = makeStatus(kImage, {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02});
    const std::vector<int> before = bytesOf(status);
    // The failure point moves on by one allocation per round, on the same state, so each round
    // also starts from what the last failure left.
    for (long n = 0;; ++n) {
        const bool failed = allocation_failure::runFailingAfter(n, [&] {
            try {
                state.setStatus(status, source);
            } catch (const std::bad_alloc&) {
            }
        });
        // This run completed, so its result is what the check after the loop reads.
        if (!failed)
            break;
        EXPECT_EQ(bytesOf(status), before) << "allocation " << n;
    }
    EXPECT_EQ(status(0, 0), 0x02);
}

} // namespace
