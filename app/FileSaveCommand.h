#ifndef TW_APP_FILESAVECOMMAND_H
#define TW_APP_FILESAVECOMMAND_H

#include "io/SafeFileWriting.h"
#include "io/WriteProgress.h"
#include "model/LorimatCommand.h"

#include <functional>

// Writes one file of the document off the GUI thread, in order with the engine's commands on
// the command thread, so the window answers while a large file is written, and the file
// holds the document as it stands once every command submitted before has completed.
//
// A subclass takes what it writes from the document in `takeFromDocument` (prepare, GUI
// thread; quick: images are read in place, the queue keeps them alive and no command writes
// them meanwhile) and writes it in `write` (execute, on the worker). The status bar shows the
// title and the write's progress; Cancel stops it, leaving the file as it was. `finished`
// gets the outcome in the GUI thread exactly once: Saved, a failure with its reason, or
// Stopped when the write was cancelled or never ran (refused or discarded by the queue).
//
// It never calls the engine, so the document can still be saved after the engine broke.
class FileSaveCommand : public LorimatCommand {
    Q_OBJECT
public:
    using Finished = std::function<void(const TwSaveOutcome& outcome)>;

    ~FileSaveCommand() override;

    bool prepare() override;
    void execute() override;
    void complete() override;
    void discarded() override;
    bool countsAsChange() const override { return false; }
    bool callsEngine() const override { return false; }

protected:
    FileSaveCommand(GmModel* model, const QString& title, Finished finished);

    // False when the document holds nothing to write.
    virtual bool takeFromDocument() = 0;
    // Writes what was taken; `progress` reports and may stop the write.
    virtual TwSaveOutcome write(const TwWriteProgress& progress) = 0;

private:
    void finish(const TwSaveOutcome& outcome);

    Finished finished_;
    TwSaveOutcome outcome_{TwSaveOutcome::Stopped, QStringLiteral("nothing to write")};
    bool finishedOnce_ = false;
};

// Submits the save to the command thread, or, in a run without one, runs it at once.
void submitFileSave(FileSaveCommand* save);

#endif
