/*
 * Carries one file save through the steps of a command and reports its outcome once, from
 * whichever of complete, discarded or the destructor comes first. The result of execute waits in
 * outcome_ until complete passes it on.
 */
#include "app/FileSaveCommand.h"

#include "model/LorimatThread.h"

namespace {

constexpr int kStop = 2; // the command thread's answer to a progress report when cancelling

} // namespace

FileSaveCommand::FileSaveCommand(GmModel* model, const QString& title, Finished finished)
    : LorimatCommand(model, title)
    , finished_(std::move(finished))
{
}

FileSaveCommand::~FileSaveCommand()
{
    // Refused by a closed queue, or dropped with the thread: it never ran.
    finish({TwSaveOutcome::Stopped, QStringLiteral("not run")});
}

bool FileSaveCommand::prepare()
{
    return takeFromDocument();
}

void FileSaveCommand::execute()
{
    bool stopped = false;
    outcome_ = write([&stopped](int percent) {
        stopped = lorimatProgress(percent, nullptr) == kStop;
        return !stopped;
    });
    // A cancel replaces whatever write returned, so that the user's own stop is not reported as a
    // failure.
    if (stopped)
        outcome_ = {TwSaveOutcome::Stopped, QStringLiteral("cancelled")};
}

void FileSaveCommand::complete()
{
    finish(outcome_);
}

void FileSaveCommand::discarded()
{
    finish({TwSaveOutcome::Stopped, QStringLiteral("discarded")});
}

void FileSaveCommand::finish(const TwSaveOutcome& outcome)
{
    if (finishedOnce_)
        return;
    // Set before the call, so that a finish reached from inside the callback, or later from the
    // destructor, does nothing.
    finishedOnce_ = true;
    if (finished_)
        finished_(outcome);
}

void submitFileSave(FileSaveCommand* save)
{
    if (LorimatThread* thread = LorimatThread::instance()) {
        thread->submitCommand(save);
        return;
    }
    if (save->prepare())
        save->execute();
    // Runs even when prepare refused; outcome_ then still holds its initial "nothing to write".
    save->complete();
    delete save;
}
