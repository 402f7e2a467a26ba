#ifndef TW_MODEL_LORIMATCOMMAND_H
#define TW_MODEL_LORIMATCOMMAND_H

#include <QObject>
#include <QString>

class GmModel;

// One engine operation, run once by the command thread (LorimatThread) in three steps:
// `prepare` in the GUI thread when the command reaches the head of the queue (copies the
// handles and descriptors `execute` needs out of the document; false skips `execute`),
// `execute` in the command thread (engine entry points only, results kept in the command,
// no model or QObject access), and `complete` back in the GUI thread (applies the result).
// The fields `prepare` writes, `execute` reads and writes and `complete` reads need no lock:
// the worker's start and the delivery of its end order them.
//
// Commands are made on the heap by the GUI thread and handed to
// LorimatThread::submitCommand, which owns them from then on and deletes each after its
// completion or discard. Every engine call that takes a progress callback gets
// lorimatProgress (LorimatThread.h) with user data null.
class LorimatCommand : public QObject {
    Q_OBJECT
public:
    // Thrown by value from `complete` when the engine reported itself broken; the command
    // thread catches it and treats the engine as dead for the rest of the run.
    struct Error {
        int code;
        QString text;
    };

    // `nameText` is the progress title, translated by the concrete class (its own tr()
    // context) when the command is made; a later change of language does not change it.
    LorimatCommand(GmModel* model, const QString& nameText);
    ~LorimatCommand() override;

    virtual const QString& name() const;
    // Extra text for the command thread's log lines; empty here. Overrides write engine
    // handles as "0x…" pointers.
    virtual QString parameters() const;
    virtual bool prepare();
    virtual void execute() = 0;
    // May throw Error (see throwOnLibraryFault).
    virtual void complete();
    // Called just before a command that will never complete is deleted.
    virtual void discarded();
    virtual bool isCancellable() const;
    // Counted by the command thread's change counter at submission.
    virtual bool countsAsChange() const;
    // After `complete` of such a command the command thread reads the undo and redo counts.
    virtual bool changesUndoStack() const;
    // False for work queued in order with the engine's commands that never calls the engine
    // (writing a file): the command thread still takes and runs it once the engine is dead.
    virtual bool callsEngine() const;

    GmModel* model() const { return model_; }
    // Set when submitted in mode 1: while the engine is alive the command is never
    // cancelled or discarded.
    bool mustRun() const { return mustRun_; }

signals:
    void unUsed();
    void stateChanged();

public slots:
    void nothing();

protected:
    // The first step of `complete` for commands whose engine call can report the engine
    // broken: result 5 throws Error {5, "Library Fault"} before any other effect.
    static void throwOnLibraryFault(int result);
    // An engine handle for `parameters`: lower-case hexadecimal with the "0x" prefix.
    static QString pointerText(const void* handle);

private:
    friend class LorimatThread;

    GmModel* model_;
    QString nameText_;
    bool mustRun_ = false;
};

#endif
