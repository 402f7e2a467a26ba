/*
 * Drives an undo history with steps that write their name to a log when they are undone, redone or
 * destroyed, so a test can compare the order of calls as well as the moment of deletion. The
 * fixture owns the log and a classification state, which undo, redo and rollback pass on to the
 * steps. takeLog empties the log between phases, so an expectation sees what happened since the
 * previous take. The last test goes through the state's own history instead of a local one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateFixtures.h"
#include "engine/state/ClassificationState.h"
#include "engine/state/UndoHistory.h"

namespace {

// A step that logs what happens to it by name.
class LoggingStep final : public classification::IiUndoStep {
public:
    // The log is held by reference, so it must outlive the step, even one that a history deletes
    // in its own destructor.
    LoggingStep(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // Logging the deletion shows when the history gives up its ownership of the step.
    ~LoggingStep() override { log_.push_back("delete " + name_); }
    void undo(ClassificationState&) override { log_.push_back("undo " + name_); }
    void redo(ClassificationState&) override { log_.push_back("redo " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class UndoHistoryTest : public ::testing::Test {
protected:
    UndoHistory::StepPtr step(const std::string& name) { return std::make_unique<LoggingStep>(name, log); }
    // The exchange hands out the collected lines and leaves the log empty for the next phase.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    blitz::Array<ImagePixel8, 2> image = makeImage(IndexRect(0, 0, 0, 0));
    // The state is built from the image and so has to be declared after it; being declared last,
    // it is also destroyed before the log.
    ClassificationState target{image, nullptr, true};
};

using Log = std::vector<std::string>;

TEST_F(UndoHistoryTest, GroupsAreUndoneNewestStepFirstAndRedoneOldestFirst)
{
    UndoHistory h(200);
    h.beginGroup();
    h.recordStep(step("a1"));
    h.recordStep(step("a2"));
    // Two groups of two steps tell a wrong order of steps apart from a wrong order of groups.
    h.beginGroup();
    h.recordStep(step("b1"));
    h.recordStep(step("b2"));
    EXPECT_EQ(h.undoCount(), 2);

    h.undo(target);
    h.undo(target);
    EXPECT_EQ(takeLog(), (Log{"undo b2", "undo b1", "undo a2", "undo a1"}));
    EXPECT_EQ(h.undoCount(), 0);
    EXPECT_EQ(h.redoCount(), 2);

    // Group a was undone last, so it is the first to come back, and its steps run forwards.
    h.redo(target);
    EXPECT_EQ(takeLog(), (Log{"redo a1", "redo a2"}));
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.redoCount(), 1);

    // Undoing the redone group sees its steps in their recorded order again.
    h.undo(target);
    EXPECT_EQ(takeLog(), (Log{"undo a2", "undo a1"}));
}

TEST_F(UndoHistoryTest, AtCapacityANewGroupDropsTheOldestGroupWithItsSteps)
{
    UndoHistory h(200);
    for (int g = 0; g < 200; ++g) {
        const std::string group = std::to_string(g);
        h.beginGroup();
        h.recordStep(step(group + "a"));
        h.recordStep(step(group + "b"));
    }
    // Exactly 200 groups fit, so nothing has been deleted yet.
    EXPECT_TRUE(takeLog().empty());

    // Opening group 201 is what drops group 0, before any step is recorded in it, and the count
    // stays at 200.
    h.beginGroup();
    EXPECT_EQ(takeLog(), (Log{"delete 0a", "delete 0b"}));
    EXPECT_EQ(h.undoCount(), 200);
    h.recordStep(step("new"));

    for (int g = 0; g < 200; ++g)
        h.undo(target);
    const Log undone = takeLog();
    EXPECT_EQ(undone.front(), "undo new");
    // Groups "new" and 199 down to 1 make up the 200 undos. The last step undone is the first one
    // recorded in group 1, because group 0 is gone.
    EXPECT_EQ(undone.back(), "undo 1a");
    EXPECT_EQ(h.undoCount(), 0);
    // Undo on an exhausted history does nothing.
    h.undo(target);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(UndoHistoryTest, AnEmptyGroupCountsAndMovesToRedo)
{
    UndoHistory h(200);
    h.beginGroup();
    h.recordStep(step("a"));
    h.beginGroup();
    EXPECT_EQ(h.undoCount(), 2);
    // The newest group has no steps, so nothing is logged, yet the counts go from 2 and 0 to 1 and
    // 1.
    h.undo(target);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.redoCount(), 1);
}

TEST_F(UndoHistoryTest, RecordingOpensAGroupWhenThereIsNoneOrWhenRedoExists)
{
    UndoHistory h(200);
    h.recordStep(step("a")); // into an empty history: opens the first group
    EXPECT_EQ(h.undoCount(), 1);
    h.recordStep(step("b")); // joins it
    EXPECT_EQ(h.undoCount(), 1);

    h.undo(target);
    takeLog();
    h.recordStep(step("c")); // discards the redo group and starts a fresh one
    // A group waiting for redo is deleted in the order it was undone, b before a, whereas a group
    // dropped at capacity goes in recorded order.
    EXPECT_EQ(takeLog(), (Log{"delete b", "delete a"}));
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.redoCount(), 0);
}

TEST_F(UndoHistoryTest, AStepAfterUndoAndRedoJoinsTheRedoneGroup)
{
    UndoHistory h(200);
    h.beginGroup();
    h.recordStep(step("a"));
    h.undo(target);
    h.redo(target);
    // The redo has emptied the redo list, so there is nothing to discard and b joins a's group.
    h.recordStep(step("b"));
    EXPECT_EQ(h.undoCount(), 1);
    takeLog();
    h.undo(target);
    EXPECT_EQ(takeLog(), (Log{"undo b", "undo a"}));
}

TEST_F(UndoHistoryTest, ClearingDeletesEveryStepExactlyOnce)
{
    {
        UndoHistory h(200);
        h.recordStep(step("a"));
        h.beginGroup();
        h.recordStep(step("b"));
        h.undo(target);
        takeLog();

        h.clearRedo();
        EXPECT_EQ(takeLog(), (Log{"delete b"}));
        EXPECT_EQ(h.undoCount(), 1);
        EXPECT_EQ(h.redoCount(), 0);

        h.beginGroup();
        h.recordStep(step("c"));
        h.undo(target);
        takeLog();
        h.clear();
        // The undo list, holding a, is deleted before the redo list, holding c.
        EXPECT_EQ(takeLog(), (Log{"delete a", "delete c"}));
        EXPECT_EQ(h.undoCount(), 0);
        EXPECT_EQ(h.redoCount(), 0);

        h.recordStep(step("d"));
        h.recordStep(step("e"));
        h.undo(target);
        // Recording f discards the undone group of d and e. The takeLog below swallows those
        // deletions, which leaves f for the destructor.
        h.recordStep(step("f"));
        takeLog();
    }
    // The destructor deletes what is left in both lists.
    EXPECT_EQ(takeLog(), (Log{"delete f"}));
}

// A failed operation rolls back to where the history stood when it began: its own steps
// and any group it opened, never a step or group recorded before.
TEST_F(UndoHistoryTest, RollBackUndoesOnlyWhatWasRecordedSinceThePosition)
{
    UndoHistory h(200);
    h.beginGroup();
    h.recordStep(step("earlier"));
    h.beginGroup(); // the caller's group for the failing operation
    // The position is taken after the caller's group is opened, so that group survives the
    // rollback and the count stays at 2.
    const auto start = h.position();
    h.recordStep(step("own1"));
    h.recordStep(step("own2"));
    h.rollBackTo(start, target);
    // A step is undone and deleted before the next older one is touched.
    EXPECT_EQ(takeLog(), (Log{"undo own2", "delete own2", "undo own1", "delete own1"}));
    EXPECT_EQ(h.undoCount(), 2);

    // With no step recorded the rollback touches nothing, not even the caller's empty group.
    h.rollBackTo(h.position(), target);
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_EQ(h.undoCount(), 2);

    // A group the operation opened itself (because redo groups existed) goes with it, and
    // so do the redo groups.
    h.undo(target);
    takeLog();
    // The undo moved the caller's empty group to the redo list, leaving one group. Recording own3
    // discards that redo group and opens a new one, which brings the count back to 2.
    const auto afterUndo = h.position();
    h.recordStep(step("own3"));
    EXPECT_EQ(h.undoCount(), 2);
    h.rollBackTo(afterUndo, target);
    EXPECT_EQ(takeLog(), (Log{"undo own3", "delete own3"}));
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.redoCount(), 0);
    h.undo(target);
    EXPECT_EQ(takeLog(), (Log{"undo earlier"}));
}

TEST_F(UndoHistoryTest, RollBackKeepsItsPlaceWhenTheOldestGroupIsDropped)
{
    // With room for two groups, the third one forces a drop between taking the position and
    // rolling back to it.
    UndoHistory h(2);
    h.recordStep(step("a"));
    h.beginGroup();
    h.recordStep(step("b"));
    const auto start = h.position();
    h.beginGroup(); // drops group a
    h.recordStep(step("c"));
    takeLog();
    // The position still means "just after b" although a's removal has moved b to the front, so c
    // goes and b stays.
    h.rollBackTo(start, target);
    EXPECT_EQ(takeLog(), (Log{"undo c", "delete c"}));
    EXPECT_EQ(h.undoCount(), 1);
    h.undo(target);
    EXPECT_EQ(takeLog(), (Log{"undo b"}));
}

TEST_F(UndoHistoryTest, StateUndoAndRedoEmptyThePendingRectangleEvenWithNothingToDo)
{
    target.pending.changedRect = IndexRect(0, 0, 0, 0);
    target.undo();
    EXPECT_TRUE(target.pending.changedRect.empty());
    // The undo above has emptied the rectangle, so it is filled again to test redo by itself.
    target.pending.changedRect = IndexRect(0, 0, 0, 0);
    target.redo();
    EXPECT_TRUE(target.pending.changedRect.empty());
    EXPECT_EQ(target.history.undoCount(), 0);
    EXPECT_EQ(target.history.redoCount(), 0);
}

} // namespace
