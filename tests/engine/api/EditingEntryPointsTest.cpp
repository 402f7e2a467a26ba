/*
 * Calls the status-editing entry points on small fixtures and compares the status bytes, changed
 * rectangle and undo and redo counts they leave behind. Stroke tests plant a label analysis, and
 * some add a fake partition, so the expected pixels can be worked out by hand. Later tests load
 * blocks, walk the history, and cancel calls or starve them of memory to see that the earlier
 * operation survives. The last ones move statuses between a session and its sub-sessions, each of
 * which keeps a history of its own.
 */
#include "tests/engine/api/RollbackOnFailedAllocation.h"
#include "tests/engine/api/SessionFixture.h"
#include "tests/engine/editing/FakePartition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One stroke over three pixels. A status byte holds a class in its low four bits, 0x01 to 0x08,
// and flags above them: 0x10 for a forced edge, 0x20 for protection. So 0x12 is a Keep pixel on a
// forced edge and 0x24 a protected Delete pixel.
struct DerivationCase {
    const char* what;
    int newStatus;
    int allowedSet;
    int mode;
    std::vector<int> before;
    std::vector<int> after;
    // False for edits of the flags alone: undoing the group leaves them in place, so the statuses
    // still equal after.
    bool undoable;
};

// An Exact (or, where the mode matters, Global) stroke over three pixels for each way the
// entry point derives its write and test masks from the new status and the allowed set.
TEST(SelectEntryPoint, DerivesWhatAStrokeChangesFromTheNewStatusAndTheAllowedSet)
{
    // First row traced: the allowed set 0x0e admits classes 0x02, 0x04 and 0x08, so 0x12 and 0x04
    // take class 0x01. The forced-edge flag stays, giving 0x11, and the protected 0x21 is not
    // touched. An allowed set of 0x10 or 0x20 clears that flag instead and leaves the class alone.
    const DerivationCase cases[] = {
        {"erase in Exact mode reaches forced edges", 0x01, 0x0e, 0, {0x12, 0x04, 0x21}, {0x11, 0x01, 0x21}, true},
        {"erase in Global mode keeps forced edges", 0x01, 0x0e, 2, {0x12, 0x04, 0x21}, {0x12, 0x01, 0x21}, true},
        {"allowed set Protected clears the flag only", 0x01, 0x20, 0, {0x22, 0x01, 0x34}, {0x02, 0x01, 0x14}, false},
        {"allowed set ForcedEdge clears the flag only", 0x01, 0x10, 0, {0x12, 0x24, 0x01}, {0x02, 0x24, 0x01}, false},
        {"ForcedEdge wins over a class status", 0x02, 0x10, 0, {0x14, 0x02, 0x31}, {0x04, 0x02, 0x21}, false},
        {"new status Protected sets the flag only", 0x20, 0x01, 0, {0x01, 0x02, 0x24}, {0x21, 0x22, 0x24}, false},
        {"a class status keeps the flags", 0x04, 0x03, 0, {0x02, 0x08, 0x21}, {0x04, 0x08, 0x21}, true},
        {"two class bits change nothing", 0x03, 0x0f, 0, {0x01, 0x02, 0x14}, {0x01, 0x02, 0x14}, true},
        {"a working mark changes nothing", 0x40, 0x0f, 0, {0x01, 0x02, 0x14}, {0x01, 0x02, 0x14}, true},
    };
    for (const DerivationCase& c : cases) {
        SCOPED_TRACE(c.what);
        SessionFixture f(1, 3);
        blitz::Array<std::int32_t, 2> labels(1, 3);
        labels = 0;
        SessionFixture::plantAnalysis(f.session, labels, 1);
        for (int i = 0; i < 3; ++i)
            f.at(0, i) = std::uint8_t(c.before[std::size_t(i)]);
        LmPlacedImage row = placed(0, 0, 3, 1);
        ASSERT_EQ(LmNewUndoGroup(f.session), LmOk);
        EXPECT_EQ(LmSelect(f.session, f.status, &row, std::uint8_t(c.newStatus), std::uint8_t(c.allowedSet), c.mode,
                           0.0f, nullptr, nullptr),
                  LmOk);
        EXPECT_EQ(f.statuses(), c.after);
        EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
        EXPECT_EQ(f.statuses(), c.undoable ? c.before : c.after);
    }
}

// Two areas of label 0 kept apart by label 1.
TEST(SelectEntryPoint, LocalAndGlobalStrokesFollowTheLabels)
{
    // Column 2 carries label 1 and splits label 0 into columns 0-1 and 3-4. From the top-left
    // pixel the Local stroke (mode 1) fills the left area alone. The Global one (mode 2) also
    // reaches the right area, and it overwrites Keep because 0x0f allows all four classes.
    SessionFixture f(3, 5);
    FakePartition partition;
    SessionFixture::partitionWith(f.session, partition.function());
    SessionFixture::plantAnalysis(f.session, makeLabels(IndexRect(0, 0, 2, 4), {0, 0, 1, 0, 0, //
                                                                                0, 0, 1, 0, 0, //
                                                                                0, 0, 1, 0, 0}),
                                  2);
    LmPlacedImage stroke = placed(0, 0, 1, 1);
    EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 1, 1.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), (std::vector<int>{2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1}));
    EXPECT_EQ(f.session->changedX, 0);
    EXPECT_EQ(f.session->changedWidth, 2);
    EXPECT_EQ(f.session->changedHeight, 3);
    EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusDelete, 0x0f, 2, 1.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), (std::vector<int>{4, 4, 1, 4, 4, 4, 4, 1, 4, 4, 4, 4, 1, 4, 4}));
    // Strength 1 asks for level 0. Two strokes leave one entry, because the second needs the same
    // level and the partition is not asked again.
    EXPECT_EQ(partition.levels, std::vector<int>{0});
}

// Strengths outside 0 .. 7, or not numbers, must still name a level of the classification.
TEST(SelectEntryPoint, TheStrengthIsHeldToTheClassificationsLevels)
{
    SessionFixture f(2, 2);
    FakePartition partition;
    SessionFixture::partitionWith(f.session, partition.function());
    blitz::Array<std::int32_t, 2> labels(2, 2);
    labels = 0;
    SessionFixture::plantAnalysis(f.session, labels, 1);
    LmPlacedImage stroke = placed(0, 0, 1, 1);
    for (float strength : {100.0f, 2.9f, std::numeric_limits<float>::quiet_NaN(), -3.0f,
                           std::numeric_limits<float>::infinity()})
        EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 2, strength, nullptr, nullptr), LmOk);
    // The strength is held to 0 .. 7 and cut to a whole number, and the level is one less: 100
    // gives level 6, 2.9 gives 1 and NaN gives -1. The -3 also ends at -1 and adds no entry, as
    // the level did not change; infinity then asks for 6 again.
    EXPECT_EQ(partition.levels, (std::vector<int>{6, 1, -1, 6}));
}

TEST(SetStatusEntryPoint, LoadsABlockAsOneUndoableGroupAndTheCountsFollow)
{
    SessionFixture f(4, 4);
    // The block lands at row 1, column 1. Its zero byte leaves the pixel as it was; the other
    // bytes are stored whole, so 0x24 brings its protection flag along with its class.
    std::vector<std::uint8_t> block = {0x02, 0x00, //
                                       0x24, 0x08};
    LmPlacedImage source = placed(1, 1, 2, 2, &block);
    const std::vector<int> original = f.statuses();
    EXPECT_EQ(LmNewUndoGroup(f.session), LmOk);
    EXPECT_EQ(LmSetStatus(f.session, f.status, &source, nullptr, nullptr), LmOk);
    const std::vector<int> loaded = {1, 1,    1, 1, //
                                     1, 2,    1, 1, //
                                     1, 0x24, 8, 1, //
                                     1, 1,    1, 1};
    EXPECT_EQ(f.statuses(), loaded);
    EXPECT_EQ(f.session->changedX, 1);
    EXPECT_EQ(f.session->changedY, 1);
    EXPECT_EQ(f.session->changedWidth, 2);
    EXPECT_EQ(f.session->changedHeight, 2);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 1);

    EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), original);
    EXPECT_EQ(f.session->changedWidth, 2);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 0);
    EXPECT_EQ(SessionFixture::redoCount(f.session), 1);
    EXPECT_EQ(LmRedo(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), loaded);
    EXPECT_EQ(SessionFixture::redoCount(f.session), 0);

    EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(LmNewUndoGroup(f.session), LmOk); // discards the redo group
    // A group opened right after an empty one still counts, so two groups stand here although
    // neither holds a step.
    EXPECT_EQ(LmNewUndoGroup(f.session), LmOk);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 2);
    EXPECT_EQ(SessionFixture::redoCount(f.session), 0);
    EXPECT_EQ(LmClearUndoRedo(f.session), LmOk);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 0);

    // Nothing to undo: no change, and the one report the reporter's end sends.
    CallbackLog log;
    EXPECT_EQ(LmUndo(f.session, &CallbackLog::record, &log), LmOk);
    EXPECT_EQ(log.percents, std::vector<int>{100});
    EXPECT_EQ(f.statuses(), original);
    EXPECT_EQ(f.session->changedWidth, 0);
}

// The caller's previous operation is one Keep stroke in its own group; the failing call
// follows it. Whether or not the caller opened a group for the failing call, only that
// call's own changes are taken back.
class RollbackTest : public ::testing::Test {
protected:
    RollbackTest()
    {
        blitz::Array<std::int32_t, 2> labels(4, 4);
        labels = 0;
        SessionFixture::plantAnalysis(f.session, labels, 1);
        LmNewUndoGroup(f.session);
        LmSelect(f.session, f.status, &previousStroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr);
        afterPrevious = f.statuses();
    }

    // The count shows that the failing call left the groups as they were. Undoing them all then
    // shows that the history behind them still leads back to the original statuses.
    void expectPreviousOperationIntact(int undoCountBefore)
    {
        EXPECT_EQ(f.statuses(), afterPrevious);
        EXPECT_EQ(SessionFixture::undoCount(f.session), undoCountBefore);
        EXPECT_EQ(SessionFixture::redoCount(f.session), 0);
        while (SessionFixture::undoCount(f.session) > 0)
            LmUndo(f.session, nullptr, nullptr);
        EXPECT_EQ(f.statuses(), original);
    }

    SessionFixture f{4, 4};
    // Declared after f because members are initialised in declaration order: the copy needs the
    // fixture and is taken before the constructor body makes its stroke.
    const std::vector<int> original = f.statuses();
    LmPlacedImage previousStroke = placed(0, 0, 2, 1);
    std::vector<int> afterPrevious;
};

TEST_F(RollbackTest, ACancelAtSetStatusEndUndoesItsStepOnly)
{
    std::vector<std::uint8_t> block(16, 0x04);
    LmPlacedImage source = placed(0, 0, 4, 4, &block);
    // This call gets a group of its own. The cancel takes back the step but not the opened group,
    // hence the count of 2 below.
    LmNewUndoGroup(f.session);
    CallbackLog log{{}, 100};
    EXPECT_EQ(LmSetStatus(f.session, f.status, &source, &CallbackLog::record, &log), LmCancelled);
    EXPECT_EQ(log.percents, std::vector<int>{100});
    expectPreviousOperationIntact(2);
}

TEST_F(RollbackTest, ACancelledSelectWithoutAGroupOfItsOwnLeavesThePreviousGroup)
{
    FakePartition partition;
    SessionFixture::partitionWith(f.session, partition.function());
    partition.cancel = true;
    // No group is opened for this stroke, so the latest one is still that of the Keep stroke. A
    // rollback that undid a whole group would take the earlier operation away too.
    LmPlacedImage stroke = placed(0, 0, 4, 4);
    EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusDelete, 0x0f, 1, 3.0f, nullptr, nullptr), LmCancelled);
    EXPECT_EQ(f.session->changedWidth, 0);
    expectPreviousOperationIntact(1);
}

// Every allocation of the call fails in turn: a failure inside the operation is rolled
// back (3); one while the status view is made comes before the operation and breaks the
// engine (4).
TEST(RollbackOnFailedAllocation, LeavesTheStateAsBeforeTheCall)
{
    std::vector<std::uint8_t> block(16, 0x08);
    LmPlacedImage source = placed(0, 0, 4, 4, &block);
    std::vector<std::uint8_t> mask(16, 1);
    LmPlacedImage stroke = placed(0, 0, 4, 4, &mask);
    const auto select = [&](SessionFixture& f) {
        return LmSelect(f.session, f.status, &stroke, LmStatusDelete, 0x0f, 0, 0.0f, nullptr, nullptr);
    };
    const auto setStatus = [&](SessionFixture& f) { return LmSetStatus(f.session, f.status, &source, nullptr, nullptr); };
    LmPlacedImage previous = placed(0, 0, 2, 1);
    const auto prepare = [&](SessionFixture& f) {
        LmNewUndoGroup(f.session);
        LmSelect(f.session, f.status, &previous, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr);
        LmNewUndoGroup(f.session);
    };
    // Pixel (0, 0) is Keep from the first group on, so it returns to Unassigned when both groups
    // have been undone and not before.
    const auto undoesBothGroups = [](SessionFixture& f) {
        EXPECT_EQ(SessionFixture::undoCount(f.session), 2);
        EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
        EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
        EXPECT_EQ(f.at(0, 0), LmStatusUnassigned);
    };
    expectEachFailedAllocationRolledBack(4, 4, prepare, select, true, undoesBothGroups, 2);
    expectEachFailedAllocationRolledBack(4, 4, prepare, setStatus, true, undoesBothGroups, 2);
}

TEST(EditingEntryPoints, RefuseMissingArgumentsAndStatusImagesThatDoNotFit)
{
    SessionFixture f(4, 4);
    std::vector<std::uint8_t> pixels(4 * 3 * 4, 0xff);
    LmImage* small = LmNewStatusImage(f.engine, 3, 4, 12, LmFormatRgba8, pixels.data());
    // Has a rectangle but no pixels. LmSelect takes such an image as an unmasked stroke elsewhere,
    // whereas LmSetStatus has nothing to load from it.
    LmPlacedImage blank = placed(0, 0, 2, 2);
    int count = -7;
    EXPECT_EQ(LmSelect(f.session, f.status, nullptr, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmNothingDone);
    EXPECT_EQ(LmSetStatus(f.session, f.status, nullptr, nullptr, nullptr), LmNothingDone);
    EXPECT_EQ(LmSetStatus(f.session, f.status, &blank, nullptr, nullptr), LmNothingDone);
    EXPECT_EQ(LmNumAvailableUndo(f.session, nullptr), LmNothingDone);
    EXPECT_EQ(LmNumAvailableRedo(nullptr, &count), LmBadSession);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(LmSelect(f.session, small, &blank, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmBadImage);
    // With both handles null the answer names the image, so the image is checked before the
    // session.
    EXPECT_EQ(LmSelect(nullptr, nullptr, &blank, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmBadImage);
    EXPECT_EQ(LmUndo(nullptr, nullptr, nullptr), LmBadSession);
    EXPECT_EQ(f.statuses(), std::vector<int>(16, LmStatusUnassigned));
    EXPECT_FALSE(f.engine->broken);
}

// A masked patch over rows and columns 1-3 whose mask leaves out its top-left pixel.
class TransferTest : public ::testing::Test {
protected:
    // The capture keeps the diagnostic lines about the sub-session's status arrays out of the test
    // output. GoogleTest allows one stderr capture at a time, so the destructor has to end it
    // before another test starts its own.
    TransferTest()
    {
        sub = LmBeginSubSession(f.session, &region, 1, nullptr, nullptr, nullptr);
        testing::internal::CaptureStderr();
    }
    ~TransferTest() override { testing::internal::GetCapturedStderr(); }

    SessionFixture f{5, 5};
    std::vector<std::uint8_t> mask = {0, 1, 1, //
                                      1, 1, 1, //
                                      1, 1, 1};
    LmPlacedImage region = placed(1, 1, 3, 3, &mask);
    LmSession* sub = nullptr;
};

TEST_F(TransferTest, CopyInAndMergeBackMoveStatusesOnlyInsideTheMask)
{
    LmPlacedImage whole = placed(1, 1, 3, 3);
    ASSERT_EQ(LmSelect(sub, f.status, &whole, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmOk);
    // The parent changes meanwhile; copy-in brings its statuses into the copy inside the mask.
    f.at(2, 2) = LmStatusDelete;
    // Parent pixel (1, 1) is the one the mask leaves out. Its Blend must neither reach the copy
    // nor be overwritten by the merge, so it probes both directions.
    f.at(1, 1) = LmStatusBlend;
    ASSERT_EQ(LmNewUndoGroup(sub), LmOk);
    EXPECT_EQ(LmSubSessionCopyIn(sub, f.status), LmOk);
    // The view refers to the sub-session's status memory, so the same variable shows the undo
    // further down. Copy position (1, 1) is parent position (2, 2), hence the 4 in the centre.
    const StatusArray copy = SessionFixture::inner(sub).statusView(*f.status);
    EXPECT_EQ(bytesOf(copy), (std::vector<int>{0, 1, 1, //
                                               1, 4, 1, //
                                               1, 1, 1}));
    // Given in the parent's coordinates: the patch starts at column 1 there, but at column 0 of
    // its own array.
    EXPECT_EQ(sub->changedX, 1);
    EXPECT_EQ(sub->changedWidth, 3);
    // The copy-in is undoable in the sub-session.
    EXPECT_EQ(LmUndo(sub, nullptr, nullptr), LmOk);
    EXPECT_EQ(bytesOf(copy), (std::vector<int>{0, 2, 2, //
                                               2, 2, 2, //
                                               2, 2, 2}));

    // After the undo the copy is Keep again inside the mask. The merge therefore writes 2 over
    // eight parent pixels, including the Delete at (2, 2), and leaves the 8 at (1, 1).
    EXPECT_EQ(LmSubSessionMergeBack(sub, f.status), LmOk);
    EXPECT_EQ(f.statuses(), (std::vector<int>{1, 1, 1, 1, 1, //
                                              1, 8, 2, 2, 1, //
                                              1, 2, 2, 2, 1, //
                                              1, 2, 2, 2, 1, //
                                              1, 1, 1, 1, 1}));
    EXPECT_EQ(SessionFixture::undoCount(f.session), 1);
    EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.at(2, 2), LmStatusDelete);
    EXPECT_EQ(f.at(3, 3), LmStatusUnassigned);
}

TEST_F(TransferTest, AnUnmaskedCopyInRecordsAStepThatChangesNothing)
{
    // This patch has no mask. Its copy-in still adds an undo group although no status moves, so a
    // count of 1 does not prove that pixels changed.
    LmPlacedImage plain = placed(1, 1, 3, 3);
    LmSession* window = LmBeginSubSession(f.session, &plain, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(LmSubSessionCopyIn(window, f.status), LmOk);
    EXPECT_EQ(SessionFixture::undoCount(window), 1);
    EXPECT_EQ(f.statuses(), std::vector<int>(25, LmStatusUnassigned));
    // Only sub-sessions have a parent to exchange statuses with.
    EXPECT_EQ(LmSubSessionCopyIn(f.session, f.status), LmBadSession);
    EXPECT_EQ(LmSubSessionMergeBack(f.session, f.status), LmBadSession);
    EXPECT_EQ(LmSubSessionMergeBack(sub, nullptr), LmBadImage);
    EXPECT_FALSE(f.engine->broken);
}

} // namespace
