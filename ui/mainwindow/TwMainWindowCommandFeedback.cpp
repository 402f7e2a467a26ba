// The window's command-feedback slots and getters, forwarded to its CommandFeedback.

#include "ui/mainwindow/TwMainWindow.h"

#include "ui/mainwindow/CommandFeedback.h"

// The forwards here use commandFeedback_ without a null check, so it must be set before the first
// call or connected signal.
QToolButton* TwMainWindow::cancelButton() const
{
    return commandFeedback_->cancelButton();
}

QProgressBar* TwMainWindow::progressBar() const
{
    return commandFeedback_->progressBar();
}

// The pointer is only handed on: neither this slot nor the command slots below keep or delete it.
void TwMainWindow::commandStartedSlot(LorimatCommand* command)
{
    commandFeedback_->commandStartedSlot(command);
}

// The value goes on as it came, with no clamping to 0 to 100 here.
void TwMainWindow::commandProgressSlot(int percent)
{
    commandFeedback_->commandProgressSlot(percent);
}

void TwMainWindow::commandFinishedSlot(LorimatCommand* command)
{
    commandFeedback_->commandFinishedSlot(command);
}

void TwMainWindow::commandCancellingSlot(LorimatCommand* command)
{
    commandFeedback_->commandCancellingSlot(command);
}

void TwMainWindow::commandDiscardedSlot(LorimatCommand* command)
{
    commandFeedback_->commandDiscardedSlot(command);
}

void TwMainWindow::submissionRejectedOnDeadLibSlot(LorimatCommand* command)
{
    commandFeedback_->submissionRejectedOnDeadLibSlot(command);
}

void TwMainWindow::submissionRefusedWhileClosedSlot(LorimatCommand* command)
{
    commandFeedback_->submissionRefusedWhileClosedSlot(command);
}

void TwMainWindow::deadLibrarySlot(LorimatCommand* command, const QString& message)
{
    commandFeedback_->deadLibrarySlot(command, message);
}

void TwMainWindow::updateCancelEnabledness()
{
    commandFeedback_->updateCancelEnabledness();
}

// Undo comes first; both values share one type, so swapping them would still compile.
void TwMainWindow::lmUndoStackChangedSlot(uint32_t undo, uint32_t redo)
{
    commandFeedback_->lmUndoStackChangedSlot(undo, redo);
}

// Passes no values, so CommandFeedback must decide from state it holds or can reach itself.
void TwMainWindow::updateUndoRedoEnabledness()
{
    commandFeedback_->updateUndoRedoEnabledness();
}

void TwMainWindow::undoSlot()
{
    commandFeedback_->undoSlot();
}

void TwMainWindow::redoSlot()
{
    commandFeedback_->redoSlot();
}
