// The grouped undo and redo history of a session. The group, not the step, is the unit
// the user undoes: the caller opens a group before each user action, and every step
// recorded until the next group belongs to that action.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/state/IiUndoStep.h"

class ClassificationState;

class UndoHistory {
public:
    using StepPtr = std::unique_ptr<classification::IiUndoStep>;

    // `capacity` is the number of groups kept; beyond it the oldest group is dropped.
    explicit UndoHistory(std::int32_t capacity);
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Opens a new group; discards every redo group.
    void beginGroup();
    // Appends a step to the newest group. Opens a group first when there is none or when
    // redo groups exist (which are then discarded).
    void recordStep(StepPtr step);
    // Undoes the newest group, newest step first, and moves it to the redo list.
    void undo(ClassificationState& target);
    // Redoes the newest redo group, oldest step first, and moves it back to the undo list.
    // The capacity is not consulted: the group was counted before.
    void redo(ClassificationState& target);
    void clearRedo();
    void clear();

    // Where the history ends now; groups and steps recorded later lie beyond it.
    std::uint64_t position() const { return dropped_ + undoList_.size(); }
    // Undoes and forgets every group and step recorded since `position`, newest first, and
    // discards the redo list: an operation that fails rolls back its own changes and
    // leaves the earlier groups as they were.
    void rollBackTo(std::uint64_t position, ClassificationState& target);

    std::int32_t undoCount() const { return nUndo_; }
    std::int32_t redoCount() const { return nRedo_; }
    std::int32_t capacity() const { return maxUndo_; }

private:
    void dropOldestGroup();

    std::int32_t nUndo_ = 0;
    std::int32_t nRedo_ = 0;
    std::int32_t maxUndo_;
    std::uint64_t dropped_ = 0; // entries dropped from the front since the history began
    // A null entry opens each group; the group's steps follow in recording order.
    std::deque<StepPtr> undoList_;
    // Each undone group: a null entry followed by its steps, newest first.
    std::vector<StepPtr> redoList_;
};
