/*
 * Runs undo, redo and clearing on the whole image's engine session, and reads how many steps are
 * left. prepare() fetches the session and answers false when there is none, execute() keeps the
 * engine's code, and complete() checks that code before anything is refreshed.
 */
#include "model/commands/UndoCommands.h"

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"

LmCmdUndoHistory::LmCmdUndoHistory(GmModel* model, const QString& title)
    : LorimatCommand(model, title)
{
}

bool LmCmdUndoHistory::prepare()
{
    session_ = model()->segmentation()->session();
    return session_;
}

void LmCmdUndoHistory::complete()
{
    // The check comes first, so a code it throws on skips the status refresh.
    throwOnLibraryFault(result_);
    model()->refreshStatus();
}

LmCmdUndo::LmCmdUndo(GmModel* model)
    : LmCmdUndoHistory(model, tr("Undoing..."))
{
}

void LmCmdUndo::execute()
{
    result_ = LmUndo(session_, lorimatProgress, nullptr);
}

LmCmdRedo::LmCmdRedo(GmModel* model)
    : LmCmdUndoHistory(model, tr("Redoing..."))
{
}

void LmCmdRedo::execute()
{
    result_ = LmRedo(session_, lorimatProgress, nullptr);
}

LmCmdClearUndoRedo::LmCmdClearUndoRedo(GmModel* model)
    : LmCmdUndoHistory(model, tr("Clearing Undo Stack..."))
{
}

void LmCmdClearUndoRedo::execute()
{
    result_ = LmClearUndoRedo(session_);
}

void LmCmdClearUndoRedo::complete()
{
    throwOnLibraryFault(result_);
}

LmCmdNumAvailableUndoRedo::LmCmdNumAvailableUndoRedo(GmModel* model)
    : LorimatCommand(model, tr("Examining undo stack..."))
{
}

bool LmCmdNumAvailableUndoRedo::prepare()
{
    session_ = model()->segmentation()->session();
    return session_;
}

void LmCmdNumAvailableUndoRedo::execute()
{
    // A count the engine fails to give is announced as 0, and the other one is still read.
    if (LmNumAvailableUndo(session_, &undo_) != LmOk)
        undo_ = 0;
    if (LmNumAvailableRedo(session_, &redo_) != LmOk)
        redo_ = 0;
}

void LmCmdNumAvailableUndoRedo::complete()
{
    emit model()->lmUndoStackChanged(uint32_t(undo_), uint32_t(redo_));
}
