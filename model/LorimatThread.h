#ifndef TW_MODEL_LORIMATTHREAD_H
#define TW_MODEL_LORIMATTHREAD_H

#include <QList>
#include <QThread>

#include <atomic>
#include <functional>

class GmModel;
class LorimatCommand;

// The one engine command thread: a first-in first-out queue of commands run one at a time,
// `prepare` and `complete` in the GUI thread and `execute` in this QThread, started anew
// for every command. Around that cycle: the engine progress callback and cancellation, the
// dead library (after a `complete` threw LorimatCommand::Error every later command that
// calls the engine is refused), the closure protocol used when an image is closed or reopened, and the change
// counter of the unsaved-changes and stale cut-out tests.
//
// Everything but `run` belongs to the GUI thread; the worker runs only `execute` of the
// current command and, inside engine calls, `progress`. The worker's priority (low while
// open, high while closing) is a hint; nothing depends on it.
class LorimatThread : public QThread {
    Q_OBJECT
public:
    enum SubmitMode {
        Ordinary = 0,
        MustRun = 1, // never cancelled or discarded while the engine is alive
    };

    // Makes the query that reads the document's engine undo and redo counts after a
    // command that changes the undo stack; null when there is nothing to ask.
    using UndoCountQueryFactory = std::function<LorimatCommand*(GmModel*)>;

    explicit LorimatThread(QObject* parent = nullptr);
    // Asks a running engine call to stop, waits for the worker and deletes every command
    // still held; queued commands are not run.
    ~LorimatThread() override;

    // The registered instance: null before its construction and after its destruction.
    static LorimatThread* instance();

    // Takes ownership of `command` (heap-allocated, never submitted before). Refused while
    // closed (submissionRefusedWhileClosed and a log line, then deleted) and, when it calls the
    // engine, once the library is dead (submissionRejectedLibraryDead, then deleted); otherwise
    // queued and, when idle, launched at once.
    void submitCommand(LorimatCommand* command, int mode = Ordinary);
    // The current command is asked to stop (its engine call rolls back and answers 2); a
    // queued one is discarded. While the library is alive uncancellable and must-run
    // commands are left alone; once it is dead, the commands that do not call the engine.
    void cancelCommand(LorimatCommand* command);

    bool canCancel() const;
    bool isIdle() const;
    // Stops accepting commands and raises the worker's priority. True when the queue is
    // empty and the worker is not running; otherwise false, and closureComplete() follows
    // once the queue has run empty.
    bool beginClosure();
    // Accepting commands; the document sets it back after a closure.
    bool isOpen() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    // Accepted submissions of commands that count as changes, whether they ran or not.
    int changeCount() const { return changeCount_; }

    // While one lives, submissions to the instance are not counted as changes: the document
    // re-creating in the engine what it already holds (the session on its image, the
    // patches, the forced edges) changes nothing of the work.
    class UncountedSubmissions {
    public:
        UncountedSubmissions();
        ~UncountedSubmissions();
        UncountedSubmissions(const UncountedSubmissions&) = delete;
        UncountedSubmissions& operator=(const UncountedSubmissions&) = delete;

    private:
        LorimatThread* thread_;
        bool wasCounting_ = true;
    };
    bool libraryDead() const { return libraryDead_; }
    LorimatCommand* current() const { return current_; }

    // Progress from the worker: emits commandProgress with the percentage as an unsigned
    // byte and answers 2 (stop) while cancelling or exiting, else 0.
    int progress(int percent, void* userData);

    // Process-wide, for the thread's in-place undo-count query; an empty factory skips it.
    static void setUndoCountQueryFactory(UndoCountQueryFactory factory);

signals:
    void commandStarted(LorimatCommand* command);
    void commandFinished(LorimatCommand* command);
    void commandCancelling(LorimatCommand* command);
    void commandDiscarded(LorimatCommand* command);
    void commandProgress(int percent, void* userData);
    void stateChanged();
    void closureComplete();
    void deadLibrary(LorimatCommand* command, QString text);
    void submissionRejectedLibraryDead(LorimatCommand* command);
    // A command submitted while the thread accepts none (closed for a drain); deleted after.
    void submissionRefusedWhileClosed(LorimatCommand* command);

public slots:
    void cancelCommandsSlot();
    void launchedSlot();
    void lSlot();
    void commandThreadFinishedSlot();

protected:
    void run() override;

private:
    void launchNext();
    void finish();
    void discard(LorimatCommand* command);
    void queryUndoCounts(GmModel* model);
    bool spared(const LorimatCommand* command) const;

    bool open_ = true;
    bool busy_ = false;
    std::atomic<bool> cancelling_ = false;
    std::atomic<bool> exiting_ = false;
    // Set by the worker when `execute` has returned and taken back in `finish`: the release and
    // acquire order everything `execute` wrote before `complete` reads it, in a way the thread
    // sanitizer sees (Qt's own hand-over runs in uninstrumented code).
    std::atomic<bool> executed_ = false;
    LorimatCommand* current_ = nullptr;
    QList<LorimatCommand*> queue_;
    int changeCount_ = 0;
    bool countingChanges_ = true;
    bool libraryDead_ = false;
};

// Submits to the command thread's instance; without one the command is deleted unrun (a run
// without a command thread does no engine work).
void submitToCommandThread(LorimatCommand* command, int mode = LorimatThread::Ordinary);

// The engine progress callback every command passes with user data null: the instance's
// `progress`, or 0 when there is no instance.
int lorimatProgress(int percent, void* userData);

#endif
