// How the window follows the command thread: the progress bar and the status-bar message of
// the running command, cancelled, discarded and refused commands, the box of a broken engine,
// and the enabled state of Cancel, Undo and Redo.

#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "model/LorimatCommand.h"
#include "model/LorimatThread.h"
#include "model/commands/UndoCommands.h"
#include "ui/views/ImageView.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>

namespace {

// The engine's undo and redo counts as last reported. One pair for the run: they survive a
// new image and are reset only when a window makes its actions.
uint32_t lastUndoCount = 0;
uint32_t lastRedoCount = 0;

// The count an update reports for a count it did not read.
constexpr uint32_t unreadCount = uint32_t(-1);

} // namespace

void TwMainWindow::connectCommandFeedback()
{
    connect(commandThread_, &LorimatThread::commandStarted, this, &TwMainWindow::commandStartedSlot);
    connect(commandThread_, &LorimatThread::commandFinished, this, &TwMainWindow::commandFinishedSlot);
    connect(commandThread_, &LorimatThread::commandCancelling, this, &TwMainWindow::commandCancellingSlot);
    connect(commandThread_, &LorimatThread::commandDiscarded, this, &TwMainWindow::commandDiscardedSlot);
    // Emitted on the worker: delivered queued, so the bar is set in this thread.
    connect(commandThread_, &LorimatThread::commandProgress, this, &TwMainWindow::commandProgressSlot);
    connect(commandThread_, &LorimatThread::stateChanged, this, &TwMainWindow::updateCancelEnabledness);
    connect(commandThread_, &LorimatThread::deadLibrary, this, &TwMainWindow::deadLibrarySlot);
    connect(commandThread_, &LorimatThread::submissionRejectedLibraryDead, this,
            &TwMainWindow::submissionRejectedOnDeadLibSlot);
    connect(commandThread_, &LorimatThread::submissionRefusedWhileClosed, this,
            &TwMainWindow::submissionRefusedWhileClosedSlot);
}

void TwMainWindow::connectUndoRedo()
{
    connect(undoAction_, &QAction::triggered, this, &TwMainWindow::undoSlot);
    // Ctrl+Shift+Z triggers the action too, so this one connection serves both keys.
    connect(redoAction_, &QAction::triggered, this, &TwMainWindow::redoSlot);
    connect(GmModel::instance(), &GmModel::lmUndoStackChanged, this, &TwMainWindow::lmUndoStackChangedSlot);
    connect(commandThread_, &LorimatThread::stateChanged, this, &TwMainWindow::updateUndoRedoEnabledness);
    lastUndoCount = 0;
    lastRedoCount = 0;
    updateUndoRedoEnabledness();
}

void TwMainWindow::commandStartedSlot(LorimatCommand* command)
{
    progressBar_->setToolTip(command->name());
    statusBar()->showMessage(command->name(), 0);
}

void TwMainWindow::commandProgressSlot(int percent)
{
    progressBar_->setValue(percent);
}

void TwMainWindow::commandFinishedSlot(LorimatCommand*)
{
    progressBar_->setValue(0);
    statusBar()->clearMessage();
    progressBar_->setToolTip(QString());
}

void TwMainWindow::commandCancellingSlot(LorimatCommand*)
{
    statusBar()->showMessage(tr("Cancelling..."), 0);
}

void TwMainWindow::commandDiscardedSlot(LorimatCommand* command)
{
    progressBar_->setValue(0);
    statusBar()->showMessage(tr("%1 discarded").arg(command->name()), 0);
    progressBar_->setToolTip(QString());
}

void TwMainWindow::submissionRejectedOnDeadLibSlot(LorimatCommand*)
{
    statusBar()->showMessage(tr("Please save project and exit"), 0);
}

void TwMainWindow::submissionRefusedWhileClosedSlot(LorimatCommand* command)
{
    statusBar()->showMessage(tr("Not done while the engine changes images: %1").arg(command->name()), 0);
}

void TwMainWindow::deadLibrarySlot(LorimatCommand* command, const QString& message)
{
    const auto shortcutText = [](const QAction* action) {
        return action ? action->shortcut().toString(QKeySequence::PortableText) : QString();
    };
    // The box is rich text; the engine's message and the command's name are shown as
    // written, never interpreted as markup.
    const QString text =
        tr("<p>%1 has detected an internal error:</p><p><center>%2</center></p><p>while performing the "
           "operation:</p><p><center>%3</center></p><p>If possible, you should Save your work in a<br/>Project File "
           "(%4) and then Exit.</p><p>When you restart %1, you can <br/>Load the Project File (%5) and<br/>continue "
           "with your work.</p>")
            .arg(setup_.product.displayName, message.toHtmlEscaped(), command->name().toHtmlEscaped(),
                 shortcutText(projectSaveAction_), shortcutText(projectLoadAction_));
    QMessageBox box(QMessageBox::Critical, tr("Internal Error"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    box.exec();
}

void TwMainWindow::updateCancelEnabledness()
{
    if (cancelAction_)
        cancelAction_->setEnabled(commandThread_ && commandThread_->canCancel());
}

void TwMainWindow::lmUndoStackChangedSlot(uint32_t undo, uint32_t redo)
{
    if (undo != unreadCount)
        lastUndoCount = undo;
    if (redo != unreadCount)
        lastRedoCount = redo;
    updateUndoRedoEnabledness();
}

void TwMainWindow::updateUndoRedoEnabledness()
{
    // Undo waits for the queue, so that it never overtakes a stroke still to run; Redo does
    // not follow the thread.
    undoAction_->setEnabled(commandThread_ && commandThread_->isIdle() && lastUndoCount != 0);
    redoAction_->setEnabled(lastRedoCount != 0);
}

void TwMainWindow::undoSlot()
{
    imageView_->selectTabFor(ImageView::Workspace, ImageView::Workspace);
    submitToCommandThread(new LmCmdUndo(GmModel::instance()));
}

void TwMainWindow::redoSlot()
{
    imageView_->selectTabFor(ImageView::Workspace, ImageView::Workspace);
    submitToCommandThread(new LmCmdRedo(GmModel::instance()));
}
