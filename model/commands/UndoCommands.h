#ifndef TW_MODEL_COMMANDS_UNDOCOMMANDS_H
#define TW_MODEL_COMMANDS_UNDOCOMMANDS_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

// The whole image's undo history: undo or redo one group, or forget them all. The history
// belongs to the whole image's session, also for work done in a patch.
class LmCmdUndoHistory : public LorimatCommand {
    Q_OBJECT
public:
    bool prepare() override;
    void complete() override;
    bool isCancellable() const override { return false; }
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }

protected:
    LmCmdUndoHistory(GmModel* model, const QString& title);

    LmSession* session_ = nullptr;
    int result_ = LmNothingDone;
};

class LmCmdUndo : public LmCmdUndoHistory {
    Q_OBJECT
public:
    explicit LmCmdUndo(GmModel* model);
    void execute() override;
};

class LmCmdRedo : public LmCmdUndoHistory {
    Q_OBJECT
public:
    explicit LmCmdRedo(GmModel* model);
    void execute() override;
};

// Submitted after a project's statuses are restored, which are where the history starts;
// it changes no statuses, so nothing is repainted.
class LmCmdClearUndoRedo : public LmCmdUndoHistory {
    Q_OBJECT
public:
    explicit LmCmdClearUndoRedo(GmModel* model);
    void execute() override;
    void complete() override;
    bool countsAsChange() const override { return false; }
};

// Reads the whole image's undo and redo counts and announces them
// (GmModel::lmUndoStackChanged). The command thread runs it in place, never queued, after
// every command that changes the undo stack.
class LmCmdNumAvailableUndoRedo : public LorimatCommand {
    Q_OBJECT
public:
    explicit LmCmdNumAvailableUndoRedo(GmModel* model);
    bool prepare() override;
    void execute() override;
    void complete() override;

private:
    LmSession* session_ = nullptr;
    int undo_ = 0;
    int redo_ = 0;
};

#endif
