/*
 * Shows in the status bar what the command thread is doing, and keeps the Cancel, Undo and Redo
 * actions in step with it. The thread's signals drive the progress bar, the messages and the
 * internal error box; the document's undo stack signal supplies the counts behind Undo and Redo.
 * In the other direction, the two undo slots submit commands to the thread. Set-up has an order:
 * setActions first, then addToStatusBar, and both before a command runs.
 */
#include "ui/mainwindow/CommandFeedback.h"

#include "model/GmModel.h"
#include "model/LorimatCommand.h"
#include "model/LorimatThread.h"
#include "model/commands/UndoCommands.h"
#include "ui/views/ImageView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// The count an update reports for a count it did not read.
constexpr uint32_t unreadCount = uint32_t(-1);

// A missing action gives an empty string, so the error text can be built without testing for it.
QString portableShortcut(const QAction* action)
{
    return action ? action->shortcut().toString(QKeySequence::PortableText) : QString();
}

} // namespace

CommandFeedback::CommandFeedback(QMainWindow& window, GmModel& document, LorimatThread& thread, ImageView& view,
                                 QString productName)
    : QObject(&window)
    , window_(window)
    , document_(document)
    , thread_(&thread)
    , view_(view)
    , productName_(std::move(productName))
{
    // With this object as the receiver, Qt drops the connections when it is destroyed, so a thread
    // that lives longer cannot call into it.
    connect(&thread, &LorimatThread::commandStarted, this, &CommandFeedback::commandStartedSlot);
    connect(&thread, &LorimatThread::commandFinished, this, &CommandFeedback::commandFinishedSlot);
    connect(&thread, &LorimatThread::commandCancelling, this, &CommandFeedback::commandCancellingSlot);
    connect(&thread, &LorimatThread::commandDiscarded, this, &CommandFeedback::commandDiscardedSlot);
    // Emitted on the worker: delivered queued, so the bar is set in this thread.
    connect(&thread, &LorimatThread::commandProgress, this, &CommandFeedback::commandProgressSlot);
    connect(&thread, &LorimatThread::stateChanged, this, &CommandFeedback::updateCancelEnabledness);
    connect(&thread, &LorimatThread::deadLibrary, this, &CommandFeedback::deadLibrarySlot);
    connect(&thread, &LorimatThread::submissionRejectedLibraryDead, this,
            &CommandFeedback::submissionRejectedOnDeadLibSlot);
    connect(&thread, &LorimatThread::submissionRefusedWhileClosed, this,
            &CommandFeedback::submissionRefusedWhileClosedSlot);
}

// Meant to be called once: each call adds connections, so a second call with the same actions
// would make one Undo click submit two commands. Only the cancel action is tested here and may be
// left out.
void CommandFeedback::setActions(const Actions& actions)
{
    actions_ = actions;
    if (actions_.cancel) {
        if (thread_)
            connect(actions_.cancel, &QAction::triggered, thread_, &LorimatThread::cancelCommandsSlot);
        // Sets the state now, as stateChanged reports only later changes.
        updateCancelEnabledness();
    }
    connect(actions_.undo, &QAction::triggered, this, &CommandFeedback::undoSlot);
    // Ctrl+Shift+Z triggers the action too, so this one connection serves both keys.
    connect(actions_.redo, &QAction::triggered, this, &CommandFeedback::redoSlot);
    connect(&document_, &GmModel::lmUndoStackChanged, this, &CommandFeedback::lmUndoStackChangedSlot);
    if (thread_)
        connect(thread_, &LorimatThread::stateChanged, this, &CommandFeedback::updateUndoRedoEnabledness);
    // Both actions stay disabled until the document reports its first counts.
    undoCount_ = 0;
    redoCount_ = 0;
    updateUndoRedoEnabledness();
}

// The cancel button is made only if setActions has already supplied its action. The command slots
// use progressBar_ without a test, so this must run before the first command starts.
void CommandFeedback::addToStatusBar(QStatusBar* bar)
{
    if (actions_.cancel) {
        cancelButton_ = new QToolButton;
        cancelButton_->addAction(actions_.cancel);
        // The button takes its icon, tool tip and enabled state from the action, so
        // updateCancelEnabledness need not touch the button.
        cancelButton_->setDefaultAction(actions_.cancel);
        QSizePolicy policy = cancelButton_->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
        cancelButton_->setSizePolicy(policy);
        // Permanent widgets stay visible while a temporary message is shown; ordinary ones would
        // be covered by the command names.
        bar->addPermanentWidget(cancelButton_, 0);
    }

    auto* progressBoxLayout = new QHBoxLayout;
    progressBoxLayout->setSpacing(10);
    progressBoxLayout->setContentsMargins(0, 0, 0, 0);
    auto* progressBox = new QWidget;
    progressBox->setLayout(progressBoxLayout);
    progressBar_ = new QProgressBar(progressBox);
    progressBar_->setWhatsThis(tr("<b>Progress Bar</b><p>Indicates time spent and remaining till a command is "
                                  "complete. Click the red cross button to cancel the command.</p>"));
    // commandProgressSlot passes its percentage on unscaled, so the range has to be 0 to 100.
    progressBar_->setRange(0, 100);
    progressBoxLayout->addWidget(progressBar_, 0);
    bar->addPermanentWidget(progressBox, 0);
}

void CommandFeedback::showMessage(const QString& text)
{
    // A timeout of 0 keeps the text until another message replaces it or it is cleared.
    window_.statusBar()->showMessage(text, 0);
}

void CommandFeedback::commandStartedSlot(LorimatCommand* command)
{
    progressBar_->setToolTip(command->name());
    showMessage(command->name());
}

void CommandFeedback::commandProgressSlot(int percent)
{
    progressBar_->setValue(percent);
}

void CommandFeedback::commandFinishedSlot(LorimatCommand*)
{
    // Puts the bar, message and tool tip back to their idle state, undoing what the started and
    // progress slots set.
    progressBar_->setValue(0);
    window_.statusBar()->clearMessage();
    progressBar_->setToolTip(QString());
}

void CommandFeedback::commandCancellingSlot(LorimatCommand*)
{
    // The bar and tool tip stay as they are until the finished or discarded slot resets them.
    showMessage(tr("Cancelling..."));
}

void CommandFeedback::commandDiscardedSlot(LorimatCommand* command)
{
    progressBar_->setValue(0);
    // Unlike a finished command, a discarded one leaves its message standing, so the user can see
    // what was dropped.
    showMessage(tr("%1 discarded").arg(command->name()));
    progressBar_->setToolTip(QString());
}

void CommandFeedback::submissionRejectedOnDeadLibSlot(LorimatCommand*)
{
    showMessage(tr("Please save project and exit"));
}

void CommandFeedback::submissionRefusedWhileClosedSlot(LorimatCommand* command)
{
    showMessage(tr("Not done while the engine changes images: %1").arg(command->name()));
}

// All the values go into one arg call, so a sequence such as %3 inside the engine's message is
// shown and not replaced. The name used for %1 appears twice in the text. A save or load action
// without a shortcut leaves its brackets empty.
void CommandFeedback::deadLibrarySlot(LorimatCommand* command, const QString& message)
{
    // The box is rich text; the engine's message and the command's name are shown as
    // written, never interpreted as markup.
    const QString text =
        tr("<p>%1 has detected an internal error:</p><p><center>%2</center></p><p>while performing the "
           "operation:</p><p><center>%3</center></p><p>If possible, you should Save your work in a<br/>Project File "
           "(%4) and then Exit.</p><p>When you restart %1, you can <br/>Load the Project File (%5) and<br/>continue "
           "with your work.</p>")
            .arg(productName_, message.toHtmlEscaped(), command->name().toHtmlEscaped(),
                 portableShortcut(actions_.projectSave), portableShortcut(actions_.projectLoad));
    QMessageBox box(QMessageBox::Critical, tr("Internal Error"), text, QMessageBox::Ok, &window_);
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    // Blocks here until the box is closed, but its own event loop keeps running, so queued slots
    // of this object can be called meanwhile.
    box.exec();
}

void CommandFeedback::updateCancelEnabledness()
{
    if (actions_.cancel)
        actions_.cancel->setEnabled(thread_ && thread_->canCancel());
}

// Takes over only the counts that were read. With redoCount_ at 2, an update of 3 and unreadCount
// sets undoCount_ to 3 and leaves redoCount_ at 2.
void CommandFeedback::lmUndoStackChangedSlot(uint32_t undo, uint32_t redo)
{
    if (undo != unreadCount)
        undoCount_ = undo;
    if (redo != unreadCount)
        redoCount_ = redo;
    updateUndoRedoEnabledness();
}

// Runs on a change of either the counts or the thread's state. With undoCount_ at 3 and a busy
// thread, Undo is disabled; the next stateChanged with the thread idle enables it again without a
// new count.
void CommandFeedback::updateUndoRedoEnabledness()
{
    // Undo waits for the queue, so that it never overtakes a stroke still to run; Redo does
    // not follow the thread.
    if (actions_.undo)
        actions_.undo->setEnabled(thread_ && thread_->isIdle() && undoCount_ != 0);
    if (actions_.redo)
        actions_.redo->setEnabled(redoCount_ != 0);
}

void CommandFeedback::undoSlot()
{
    view_.selectTabFor(ImageView::Workspace, ImageView::Workspace);
    // The slot keeps no pointer to the command it hands over. It leaves the counts alone too: the
    // actions change when the document reports its new stack.
    submitToCommandThread(new LmCmdUndo(&document_));
}

// Can run while the thread is busy, since Redo is enabled by its count alone.
void CommandFeedback::redoSlot()
{
    view_.selectTabFor(ImageView::Workspace, ImageView::Workspace);
    submitToCommandThread(new LmCmdRedo(&document_));
}
