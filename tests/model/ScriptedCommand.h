// Test commands for the command thread: each records what happens to it in a shared
// journal, can hold its `execute` at a gate (reporting progress, so a cancel ends it) and
// answers the flags and result its script gives.
#pragma once

#include "model/LorimatCommand.h"
#include "model/LorimatThread.h"

#include <QStringList>
#include <QThread>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Events in the order they happened, from the GUI thread and the worker.
class CommandJournal {
public:
    void add(const QString& event)
    {
        std::lock_guard lock(mutex_);
        events_.append(event);
    }
    QStringList events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool contains(const QString& event) const { return events().contains(event); }
    void clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    QStringList events_;
};

// Holds gated commands in `execute` until opened.
struct Gate {
    std::atomic<bool> open = false;
};

struct Script {
    bool prepares = true;
    bool cancellable = true;
    bool counts = true;
    bool changesUndo = false;
    bool callsEngine = true;
    int result = 0;              // the engine result `complete` sees, unless cancelled (2)
    Gate* gate = nullptr;        // `execute` waits here while the progress callback answers 0
    QString parameters = {};
    QThread** ranIn = nullptr;   // where `execute` ran
};

class ScriptedCommand : public LorimatCommand {
public:
    ScriptedCommand(const QString& name, CommandJournal& journal, Script script = {}, GmModel* model = nullptr)
        : LorimatCommand(model, name)
        , journal_(journal)
        , script_(std::move(script))
        , result_(script_.result)
    {
    }
    ~ScriptedCommand() override { journal_.add("deleted " + name()); }

    QString parameters() const override { return script_.parameters; }
    bool prepare() override
    {
        journal_.add("prepare " + name());
        return script_.prepares;
    }
    void execute() override
    {
        journal_.add("execute " + name());
        if (script_.ranIn)
            *script_.ranIn = QThread::currentThread();
        while (script_.gate && !script_.gate->open) {
            if (lorimatProgress(50, nullptr) == 2) {
                result_ = 2;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void complete() override
    {
        journal_.add(QStringLiteral("complete %1 %2").arg(name()).arg(result_));
        throwOnLibraryFault(result_);
    }
    void discarded() override { journal_.add("discarded " + name()); }
    bool isCancellable() const override { return script_.cancellable; }
    bool countsAsChange() const override { return script_.counts; }
    bool changesUndoStack() const override { return script_.changesUndo; }
    bool callsEngine() const override { return script_.callsEngine; }

private:
    CommandJournal& journal_;
    Script script_;
    int result_;
};

// Processes events until `done` holds; false after five minutes (an analysis of a photograph
// under ThreadSanitizer on a busy machine can take more than one).
template <typename Predicate>
bool waitUntil(Predicate done)
{
    return QTest::qWaitFor(done, 300000);
}
