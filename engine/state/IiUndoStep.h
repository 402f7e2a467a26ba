// One recorded change of a session's statuses that can be reversed and applied again.
#pragma once

class ClassificationState;

namespace classification {

class IiUndoStep {
public:
    IiUndoStep() = default;
    IiUndoStep(const IiUndoStep&) = delete;
    IiUndoStep& operator=(const IiUndoStep&) = delete;
    virtual ~IiUndoStep() = default;

    // Reverses the step on the state it belongs to.
    virtual void undo(ClassificationState& state) = 0;
    // Applies the step again.
    virtual void redo(ClassificationState& state) = 0;
};

} // namespace classification
