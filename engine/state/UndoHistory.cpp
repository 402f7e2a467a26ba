/*
 * Keeps undo and redo stacks cut into groups by null entries. Undo and redo each move one group
 * across, which reverses its step order, and the counters follow the null entries rather than the
 * steps.
 */
#include "engine/state/UndoHistory.h"

UndoHistory::UndoHistory(std::int32_t capacity) : maxUndo_(capacity) {}

void UndoHistory::beginGroup()
{
    clearRedo();
    undoList_.push_back(nullptr);
    // At capacity the new group replaces the oldest, so the count stays as it is.
    if (nUndo_ < maxUndo_)
        ++nUndo_;
    else
        dropOldestGroup();
}

void UndoHistory::dropOldestGroup()
{
    // The front entry is the oldest group's own null, so it goes before the test; the loop then
    // stops at the next group's null.
    do {
        undoList_.pop_front();
        ++dropped_;
    } while (!undoList_.empty() && undoList_.front() != nullptr);
}

void UndoHistory::recordStep(StepPtr step)
{
    if (nUndo_ == 0 || nRedo_ != 0)
        beginGroup();
    undoList_.push_back(std::move(step));
}

void UndoHistory::undo(ClassificationState& target)
{
    if (nUndo_ == 0)
        return;
    redoList_.push_back(nullptr);
    ++nRedo_;
    while (undoList_.back() != nullptr) {
        // Make room first, so that a step is never left applied but unmoved.
        if (redoList_.size() == redoList_.capacity())
            redoList_.reserve(2 * redoList_.size() + 1);
        undoList_.back()->undo(target);
        redoList_.push_back(std::move(undoList_.back()));
        undoList_.pop_back();
    }
    undoList_.pop_back();
    --nUndo_;
}

void UndoHistory::redo(ClassificationState& target)
{
    if (nRedo_ == 0)
        return;
    undoList_.push_back(nullptr);
    ++nUndo_;
    while (redoList_.back() != nullptr) {
        // Moved before it is applied, so a push that throws leaves the statuses untouched.
        undoList_.push_back(std::move(redoList_.back()));
        redoList_.pop_back();
        undoList_.back()->redo(target);
    }
    redoList_.pop_back();
    --nRedo_;
}

void UndoHistory::clearRedo()
{
    redoList_.clear();
    nRedo_ = 0;
}

void UndoHistory::rollBackTo(std::uint64_t position, ClassificationState& target)
{
    // Dropping old groups leaves position() unchanged: 3 dropped plus 10 held is 13, and so is 7
    // plus 6 after four entries go.
    while (!undoList_.empty() && this->position() > position) {
        if (undoList_.back() == nullptr)
            --nUndo_;
        else
            undoList_.back()->undo(target);
        undoList_.pop_back();
    }
    clearRedo();
}

void UndoHistory::clear()
{
    dropped_ += undoList_.size();
    undoList_.clear();
    nUndo_ = 0;
    clearRedo();
}
