#include "model/LorimatThread.h"

#include "model/FreedMemory.h"
#include "model/LorimatCommand.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>

namespace {

LorimatThread* theInstance = nullptr;

LorimatThread::UndoCountQueryFactory& undoCountQueryFactory()
{
    static LorimatThread::UndoCountQueryFactory factory;
    return factory;
}

// The thread's log lines go through the Qt message handler, which feeds the session log.
void logStep(const char* step, const LorimatCommand* command)
{
    qWarning("%s - %s (%s)", command->name().toLatin1().constData(), step,
             command->parameters().toLatin1().constData());
}

} // namespace

LorimatThread::LorimatThread(QObject* parent)
    : QThread(parent)
{
    theInstance = this;
    setObjectName(QStringLiteral("LorimatThread"));
    // Made once at start, before the engine's threads: what they free goes back.
    twLimitRetainedMemory();
    // The worker emits finished(); this object lives in the GUI thread, so the slot runs
    // queued there once the worker has ended.
    connect(this, &QThread::finished, this, &LorimatThread::commandThreadFinishedSlot);
}

LorimatThread::~LorimatThread()
{
    exiting_ = true;
    wait();
    if (theInstance == this)
        theInstance = nullptr;
    qDeleteAll(queue_);
    queue_.clear();
    delete current_;
    current_ = nullptr;
}

LorimatThread* LorimatThread::instance()
{
    return theInstance;
}

void LorimatThread::setUndoCountQueryFactory(UndoCountQueryFactory factory)
{
    undoCountQueryFactory() = std::move(factory);
}

void LorimatThread::submitCommand(LorimatCommand* command, int mode)
{
    if (!open_) {
        // Never silently: the log and the window hear of it.
        logStep("refused while the queue is closed", command);
        emit submissionRefusedWhileClosed(command);
        delete command;
        return;
    }
    if (libraryDead_ && command->callsEngine()) {
        emit submissionRejectedLibraryDead(command);
        delete command;
        return;
    }
    if (mode == MustRun)
        command->mustRun_ = true;
    if (countingChanges_ && command->countsAsChange())
        ++changeCount_;
    queue_.append(command);
    if (!busy_)
        launchNext();
}

void LorimatThread::launchNext()
{
    cancelling_ = false;
    busy_ = true;
    current_ = queue_.takeFirst();
    emit stateChanged();
    launchedSlot();
}

void LorimatThread::launchedSlot()
{
    if (!current_)
        return;
    logStep("prepare", current_);
    if (!current_->prepare()) {
        qWarning("%s - prepare failed", current_->name().toLatin1().constData());
        finish();
        return;
    }
    logStep("execute", current_);
    if (libraryDead_ && current_->callsEngine()) {
        emit commandDiscarded(current_);
        finish();
        return;
    }
    start(open_ ? QThread::LowPriority : QThread::HighPriority);
    emit commandStarted(current_);
}

void LorimatThread::lSlot() {}

void LorimatThread::run()
{
    current_->execute();
    executed_.store(true, std::memory_order_release);
}

void LorimatThread::commandThreadFinishedSlot()
{
    finish();
}

void LorimatThread::finish()
{
    wait();
    executed_.exchange(false, std::memory_order_acq_rel);
    LorimatCommand* const command = current_;
    if (!command)
        return;
    logStep("hasFinished", command);
    emit commandFinished(command);
    try {
        command->complete();
    } catch (const LorimatCommand::Error& error) {
        libraryDead_ = true;
        emit deadLibrary(command, error.text);
        // With the library dead nothing that calls the engine is spared: the current
        // command is marked cancelling and every queued engine command discarded.
        cancelCommandsSlot();
    }
    busy_ = false;
    if (command->changesUndoStack())
        queryUndoCounts(command->model());
    // A slot reached from the query may already have launched a new command.
    if (current_ == command)
        current_ = nullptr;
    delete command;
    emit stateChanged();
    if (busy_)
        return;
    if (queue_.isEmpty()) {
        if (!open_)
            emit closureComplete();
        return;
    }
    launchNext();
}

void LorimatThread::queryUndoCounts(GmModel* model)
{
    const UndoCountQueryFactory& factory = undoCountQueryFactory();
    if (!factory)
        return;
    // Run in place in the GUI thread: never queued, never counted. The worker has ended and
    // the next command has not started, so the engine is called from one thread at a time.
    const std::unique_ptr<LorimatCommand> query(factory(model));
    if (query && query->prepare()) {
        query->execute();
        query->complete();
    }
}

bool LorimatThread::spared(const LorimatCommand* command) const
{
    if (libraryDead_)
        return !command->callsEngine();
    return !command->isCancellable() || command->mustRun();
}

void LorimatThread::cancelCommand(LorimatCommand* command)
{
    if (!command || spared(command))
        return;
    if (command == current_) {
        emit commandCancelling(command);
        cancelling_ = true;
        logStep("cancelling", command);
        return;
    }
    if (queue_.removeOne(command))
        discard(command);
}

void LorimatThread::cancelCommandsSlot()
{
    if (current_)
        cancelCommand(current_);
    // Last to first; a slot of commandDiscarded may change the queue, so each entry is
    // taken out only while it is still there.
    const QList<LorimatCommand*> waiting = queue_;
    for (auto it = waiting.crbegin(); it != waiting.crend(); ++it) {
        if (!spared(*it) && queue_.removeOne(*it))
            discard(*it);
    }
    emit stateChanged();
}

void LorimatThread::discard(LorimatCommand* command)
{
    emit commandDiscarded(command);
    logStep("discarded", command);
    command->discarded();
    delete command;
}

bool LorimatThread::canCancel() const
{
    if (current_ && spared(current_))
        return false;
    return !queue_.isEmpty() || (busy_ && !cancelling_);
}

bool LorimatThread::isIdle() const
{
    return queue_.isEmpty() && !busy_;
}

bool LorimatThread::beginClosure()
{
    open_ = false;
    if (isRunning())
        setPriority(QThread::HighPriority);
    return queue_.isEmpty() && !isRunning();
}

int LorimatThread::progress(int percent, void* userData)
{
    emit commandProgress(int(uint8_t(percent)), userData);
    return exiting_ || cancelling_ ? 2 : 0;
}

LorimatThread::UncountedSubmissions::UncountedSubmissions()
    : thread_(LorimatThread::instance())
{
    if (thread_) {
        wasCounting_ = thread_->countingChanges_;
        thread_->countingChanges_ = false;
    }
}

LorimatThread::UncountedSubmissions::~UncountedSubmissions()
{
    if (thread_ && thread_ == LorimatThread::instance())
        thread_->countingChanges_ = wasCounting_;
}

void submitToCommandThread(LorimatCommand* command, int mode)
{
    if (LorimatThread* thread = LorimatThread::instance())
        thread->submitCommand(command, mode);
    else
        delete command;
}

int lorimatProgress(int percent, void* userData)
{
    LorimatThread* const thread = LorimatThread::instance();
    return thread ? thread->progress(percent, userData) : 0;
}
