// The command thread's protocol with scripted commands: queue order, cancelling, must-run
// submissions, the dead library, closure, the change counter, progress and the log lines.
#include "ScriptedCommand.h"
#include "support/MessageCapture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test drives one LorimatThread from the GUI thread and reads the order of steps from the
// journal. A gate holds a command inside execute, so a test can queue, cancel or close behind it
// at a known moment. The commands finish through the event loop, which turns inside waitUntil.
class LorimatThreadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that stopped at a failed assertion may leave a command held. Opening both gates
        // lets it end, so the wait below can reach an idle thread.
        for (Gate* gate : {&gateA, &gateB})
            gate->open = true;
        waitUntil([&] { return thread->isIdle(); });
        // The factory belongs to the class and not to one thread object, and the tests' lambdas
        // capture their locals by reference. Left in place, it would reach into the next test with
        // dangling references.
        LorimatThread::setUndoCountQueryFactory({});
    }

    // The caller hands the result to submitCommand, which takes ownership: the thread deletes a
    // command after running, discarding or refusing it. Keep the pointer afterwards only to
    // compare addresses.
    ScriptedCommand* command(const QString& name, Script script = {})
    {
        return new ScriptedCommand(name, journal, std::move(script));
    }
    // Submits a command held at `gate` and waits until its execute has begun.
    ScriptedCommand* startHeld(const QString& name, Gate& gate, Script script = {}, int mode = 0)
    {
        script.gate = &gate;
        auto* held = command(name, script);
        thread->submitCommand(held, mode);
        // Returning only after execute has begun makes the tests repeatable: the command is
        // current by then, and whatever is submitted next has to queue behind it. The journal is
        // searched by name, so the name must not have been executed since the journal was last
        // cleared.
        EXPECT_TRUE(waitUntil([&] { return journal.contains("execute " + name); }));
        return held;
    }
    // Drains everything, not just the held command: the queue behind it has run or been discarded
    // when this returns.
    void release(Gate& gate)
    {
        gate.open = true;
        EXPECT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    }

    CommandJournal journal;
    Gate gateA;
    // A gate stays open once released, so a test that holds a second command either takes this one
    // or shuts the first again.
    Gate gateB;
    // A pointer, so that a test can destroy the thread early. As the last member it goes first,
    // before the journal and gates its commands use.
    std::unique_ptr<LorimatThread> thread = std::make_unique<LorimatThread>();
};

TEST_F(LorimatThreadTest, RunsCommandsOneAtATimeInSubmissionOrderAndDeletesEach)
{
    QSignalSpy started(thread.get(), &LorimatThread::commandStarted);
    QSignalSpy finished(thread.get(), &LorimatThread::commandFinished);
    startHeld("A", gateA);
    thread->submitCommand(command("B"));
    thread->submitCommand(command("C"));
    EXPECT_EQ(journal.events(), (QStringList{"prepare A", "execute A"})) << "queued commands wait";
    EXPECT_FALSE(thread->isIdle());

    release(gateA);
    EXPECT_EQ(journal.events(),
              (QStringList{"prepare A", "execute A", "complete A 0", "deleted A", "prepare B", "execute B",
                           "complete B 0", "deleted B", "prepare C", "execute C", "complete C 0", "deleted C"}));
    EXPECT_EQ(started.count(), 3);
    EXPECT_EQ(finished.count(), 3);
    EXPECT_EQ(thread->current(), nullptr);
}

TEST_F(LorimatThreadTest, ExecuteRunsInTheWorkerAndPrepareFalseSkipsItButStillCompletes)
{
    QThread* ranIn = nullptr;
    thread->submitCommand(command("A", {.ranIn = &ranIn}));
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    // LorimatThread is itself the QThread that runs execute, so the thread recorded there is the
    // object under test.
    EXPECT_EQ(ranIn, thread.get());

    journal.clear();
    // No wait follows, because a refused command never reaches the worker: prepare, complete and
    // deletion all happen inside submitCommand. The result of 1 is the one the script starts with.
    thread->submitCommand(command("B", {.prepares = false, .result = 1}));
    EXPECT_EQ(journal.events(), (QStringList{"prepare B", "complete B 1", "deleted B"}))
        << "completes at once with its initial result";
    EXPECT_TRUE(thread->isIdle());
}

TEST_F(LorimatThreadTest, CancelAllStopsTheCurrentCommandAndDiscardsTheQueueButSparesMustRunAndUncancellable)
{
    QSignalSpy cancelling(thread.get(), &LorimatThread::commandCancelling);
    QSignalSpy discarded(thread.get(), &LorimatThread::commandDiscarded);
    auto* running = startHeld("A", gateA);
    // B is spared for the mode it was submitted with, D for its own isCancellable(). C and E have
    // neither protection and are the two to be discarded.
    thread->submitCommand(command("B"), LorimatThread::MustRun);
    auto* plain = command("C");
    thread->submitCommand(plain);
    thread->submitCommand(command("D", {.cancellable = false}));
    auto* plainToo = command("E");
    thread->submitCommand(plainToo);

    thread->cancelCommandsSlot();
    ASSERT_EQ(cancelling.count(), 1);
    EXPECT_EQ(cancelling[0][0].value<LorimatCommand*>(), running);
    ASSERT_EQ(discarded.count(), 2);
    EXPECT_EQ(discarded[0][0].value<LorimatCommand*>(), plainToo) << "last to first";
    EXPECT_EQ(discarded[1][0].value<LorimatCommand*>(), plain);

    // The gate is still shut here. The held command gets out only because the progress callback
    // now answers 2, which also becomes its result.
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    const QStringList events = journal.events();
    EXPECT_TRUE(events.contains("complete A 2")) << "the running engine call saw the callback answer 2";
    EXPECT_TRUE(events.contains("complete B 0"));
    EXPECT_TRUE(events.contains("complete D 0"));
    for (const char* gone : {"E", "C"}) {
        EXPECT_TRUE(events.contains(QString("discarded ") + gone));
        EXPECT_FALSE(events.contains(QString("prepare ") + gone));
    }
}

TEST_F(LorimatThreadTest, CancellingAnUncancellableOrMustRunCommandDoesNothing)
{
    QSignalSpy cancelling(thread.get(), &LorimatThread::commandCancelling);
    startHeld("A", gateA, {.cancellable = false});
    // Both ways of cancelling are tried on the same command; the result of 0 after the release
    // shows that the callback never told it to stop.
    thread->cancelCommand(thread->current());
    thread->cancelCommandsSlot();
    EXPECT_EQ(cancelling.count(), 0);
    release(gateA);
    EXPECT_TRUE(journal.contains("complete A 0"));

    startHeld("B", gateB, {}, LorimatThread::MustRun);
    thread->cancelCommand(thread->current());
    EXPECT_EQ(cancelling.count(), 0);
    release(gateB);
    EXPECT_TRUE(journal.contains("complete B 0"));
}

TEST_F(LorimatThreadTest, CanCancelFollowsTheCurrentCommandAndTheQueue)
{
    EXPECT_FALSE(thread->canCancel()) << "idle";

    // The expected values follow one rule: the current command must be open to cancelling, and
    // there must be something left to cancel, either that command or a queued one. A command
    // already cancelling therefore gives false alone and true with one waiting, while an
    // uncancellable or must-run command gives false even with a queue.
    const struct {
        const char* name;
        Script current;
        int mode;
        bool cancelCurrent;
        bool queueOne;
        bool expected;
    } cases[] = {
        {"cancellable, queue empty", {}, 0, false, false, true},
        {"cancellable, queue waiting", {}, 0, false, true, true},
        {"cancelling, queue empty", {}, 0, true, false, false},
        {"cancelling, queue waiting", {}, 0, true, true, true},
        {"uncancellable, queue empty", {.cancellable = false}, 0, false, false, false},
        {"uncancellable, queue waiting", {.cancellable = false}, 0, false, true, false},
        {"must run, queue waiting", {}, LorimatThread::MustRun, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's release left the gate open; without shutting it the next command
        // would run straight through.
        gateA.open = false;
        // The case's text doubles as the command's name. It has to be unique, since the journal is
        // kept across cases and an earlier "execute" entry would end the wait too soon.
        startHeld(c.name, gateA, c.current, c.mode);
        if (c.queueOne)
            thread->submitCommand(command("queued"));
        if (c.cancelCurrent)
            thread->cancelCommand(thread->current());
        EXPECT_EQ(thread->canCancel(), c.expected);
        release(gateA);
    }
}

TEST_F(LorimatThreadTest, LibraryFaultKillsTheLibraryDiscardsTheQueueAndRefusesLaterSubmissions)
{
    // The query is marked as not counted and gives a journal entry for each step, so the events
    // below show where it falls within the faulty command's finish.
    LorimatThread::setUndoCountQueryFactory(
        [&](GmModel*) { return command("undo counts", {.counts = false}); });
    QSignalSpy dead(thread.get(), &LorimatThread::deadLibrary);
    QSignalSpy cancelling(thread.get(), &LorimatThread::commandCancelling);
    QSignalSpy discarded(thread.get(), &LorimatThread::commandDiscarded);
    QSignalSpy rejected(thread.get(), &LorimatThread::submissionRejectedLibraryDead);

    thread->submitCommand(command("failed", {.result = 4}));
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    EXPECT_FALSE(thread->libraryDead()) << "only code 5 reports the engine broken";

    auto* fault = startHeld("fault", gateA, {.changesUndo = true, .result = 5});
    auto* mustRun = command("must run");
    thread->submitCommand(mustRun, LorimatThread::MustRun);
    // Uncancellable, as "must run" is protected by its mode: each would survive an ordinary
    // cancel, so losing both shows that a dead library overrides either protection.
    auto* plain = command("plain", {.cancellable = false});
    thread->submitCommand(plain);
    // Drops the prepare and execute entries of the held command, so the list below starts at its
    // complete.
    journal.clear();
    release(gateA);

    EXPECT_TRUE(thread->libraryDead());
    ASSERT_EQ(dead.count(), 1);
    // The commands in these signals have been deleted by now. Their addresses are compared, but
    // nothing may be read through them.
    EXPECT_EQ(dead[0][0].value<LorimatCommand*>(), fault);
    EXPECT_EQ(dead[0][1].toString(), "Library Fault");
    ASSERT_EQ(cancelling.count(), 1);
    EXPECT_EQ(cancelling[0][0].value<LorimatCommand*>(), fault);
    ASSERT_EQ(discarded.count(), 2) << "nothing is spared once the library is dead";
    EXPECT_EQ(discarded[0][0].value<LorimatCommand*>(), plain);
    EXPECT_EQ(discarded[1][0].value<LorimatCommand*>(), mustRun);
    EXPECT_EQ(journal.events(),
              (QStringList{"complete fault 5", "discarded plain", "deleted plain", "discarded must run",
                           "deleted must run", "prepare undo counts", "execute undo counts",
                           "complete undo counts 0", "deleted undo counts", "deleted fault"}))
        << "the undo counts are read after the throwing complete, then the command is deleted";

    const int counted = thread->changeCount();
    journal.clear();
    auto* late = command("late");
    thread->submitCommand(late);
    ASSERT_EQ(rejected.count(), 1);
    EXPECT_EQ(rejected[0][0].value<LorimatCommand*>(), late);
    EXPECT_EQ(journal.events(), (QStringList{"deleted late"}));

    // The library is still dead, so both reasons for a refusal now apply. The unchanged rejected
    // count shows that the closed queue is tested first.
    EXPECT_TRUE(thread->beginClosure());
    journal.clear();
    thread->submitCommand(command("while closed"));
    EXPECT_EQ(rejected.count(), 1) << "refused for being closed, not for the dead library";
    EXPECT_EQ(journal.events(), (QStringList{"deleted while closed"}));
    EXPECT_EQ(thread->changeCount(), counted) << "refused submissions do not count";
}

TEST_F(LorimatThreadTest, UndoCountsAreQueriedInPlaceAfterCommandsThatChangeTheUndoStack)
{
    // An invented address that serves as an identity: the test compares it with the pointer handed
    // to the factory and reads nothing through it.
    auto* const document = reinterpret_cast<GmModel*>(0x5eed);
    QList<GmModel*> asked;
    QThread* queryRanIn = nullptr;
    LorimatThread::setUndoCountQueryFactory([&](GmModel* model) {
        asked.append(model);
        return command("undo counts", {.ranIn = &queryRanIn});
    });
    QSignalSpy started(thread.get(), &LorimatThread::commandStarted);

    // Built directly because command() has no parameter for a document.
    thread->submitCommand(new ScriptedCommand("edit", journal, {.changesUndo = true}, document));
    thread->submitCommand(command("analysis"));
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));

    EXPECT_EQ(asked, (QList<GmModel*>{document})) << "only after the command that changes the undo stack";
    EXPECT_EQ(journal.events(),
              (QStringList{"prepare edit", "execute edit", "complete edit 0", "prepare undo counts",
                           "execute undo counts", "complete undo counts 0", "deleted undo counts", "deleted edit",
                           "prepare analysis", "execute analysis", "complete analysis 0", "deleted analysis"}));
    EXPECT_EQ(queryRanIn, QThread::currentThread()) << "in place, in the GUI thread";
    EXPECT_EQ(started.count(), 2) << "the query is never queued";
    EXPECT_EQ(thread->changeCount(), 2) << "nor counted";

    // A query whose prepare refuses is deleted without complete, unlike a submitted command, which
    // completes even then.
    LorimatThread::setUndoCountQueryFactory([&](GmModel*) { return command("no session", {.prepares = false}); });
    journal.clear();
    thread->submitCommand(command("undo", {.changesUndo = true}));
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    EXPECT_EQ(journal.events(), (QStringList{"prepare undo", "execute undo", "complete undo 0", "prepare no session",
                                             "deleted no session", "deleted undo"}));
}

TEST_F(LorimatThreadTest, ClosureDrainsTheQueueAndRefusesNewCommandsOutLoud)
{
    QSignalSpy closed(thread.get(), &LorimatThread::closureComplete);
    QSignalSpy refused(thread.get(), &LorimatThread::submissionRefusedWhileClosed);
    // True means already drained, and in that case closureComplete is not emitted; the caller can
    // go on at once. False, as further down, means waiting for the signal.
    EXPECT_TRUE(thread->beginClosure()) << "nothing to drain";
    {
        MessageCapture log;
        LorimatCommand* first = command("refused", {.parameters = "0x4"});
        thread->submitCommand(first);
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused[0][0].value<LorimatCommand*>(), first);
        EXPECT_EQ(log.messages(), QStringList{"refused - refused while the queue is closed (0x4)"});
    }
    EXPECT_EQ(journal.events(), (QStringList{"deleted refused"}));
    // Turns the event loop for a moment, so that a signal still on its way would be counted before
    // the check for none.
    QTest::qWait(10);
    EXPECT_EQ(closed.count(), 0);
    thread->setOpen(true);

    journal.clear();
    startHeld("A", gateA);
    thread->submitCommand(command("B"));
    EXPECT_FALSE(thread->beginClosure());
    // Refused although the queue is still draining, and deleted on the spot, which is why its
    // entry comes before the completion of A.
    thread->submitCommand(command("refused"));
    gateA.open = true;
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(journal.events(), (QStringList{"prepare A", "execute A", "deleted refused", "complete A 0",
                                             "deleted A", "prepare B", "execute B", "complete B 0", "deleted B"}))
        << "commands queued before the closure still run";
    EXPECT_EQ(thread->changeCount(), 2);
    EXPECT_EQ(refused.count(), 2);
    QTest::qWait(10);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LorimatThreadTest, ClosureCountsAsDrainedOnceTheWorkerHasEndedBeforeItsCommandFinishes)
{
    QSignalSpy closed(thread.get(), &LorimatThread::closureComplete);
    startHeld("A", gateA);
    gateA.open = true;
    // Blocks without turning the event loop. The worker is over, yet the command's complete cannot
    // have run, which is the gap between the two that this test needs.
    thread->wait(); // the worker has ended; its finishing step is still queued

    EXPECT_TRUE(thread->beginClosure());
    EXPECT_FALSE(journal.contains("complete A 0"));
    // Reopening before the event loop turns means the pending finish finds an open queue and
    // announces no closure.
    thread->setOpen(true);
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    EXPECT_TRUE(journal.contains("complete A 0"));
    EXPECT_EQ(closed.count(), 0) << "the thread was reopened before the finish";
}

TEST_F(LorimatThreadTest, WorkThatCallsNoEngineStillRunsOnceTheLibraryIsDead)
{
    QSignalSpy rejected(thread.get(), &LorimatThread::submissionRejectedLibraryDead);
    startHeld("fault", gateA, {.result = 5});
    thread->submitCommand(command("queued engine work"));
    // Queued behind engine work and not protected by a mode; what saves it from the discarding is
    // that it calls no engine. It starts only after the faulty command has been deleted.
    thread->submitCommand(command("queued save", {.callsEngine = false}));
    journal.clear();
    release(gateA);
    ASSERT_TRUE(thread->libraryDead());
    EXPECT_EQ(journal.events(), (QStringList{"complete fault 5", "discarded queued engine work",
                                             "deleted queued engine work", "deleted fault", "prepare queued save",
                                             "execute queued save", "complete queued save 0", "deleted queued save"}));

    journal.clear();
    thread->submitCommand(command("late engine work"));
    thread->submitCommand(command("late save", {.callsEngine = false}));
    ASSERT_TRUE(waitUntil([&] { return thread->isIdle(); }));
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(journal.events(), (QStringList{"deleted late engine work", "prepare late save", "execute late save",
                                             "complete late save 0", "deleted late save"}));
}

TEST_F(LorimatThreadTest, ChangeCountCountsAcceptedCountedSubmissionsWhetherTheyRanOrNot)
{
    startHeld("A", gateA);
    thread->submitCommand(command("not counted", {.counts = false}));
    thread->submitCommand(command("discarded"));
    thread->submitCommand(command("cancelled"));
    // A, "discarded" and "cancelled" make three. Acceptance is what counts, so the cancelling
    // below takes nothing back.
    EXPECT_EQ(thread->changeCount(), 3);
    thread->cancelCommandsSlot();
    release(gateA);
    EXPECT_EQ(thread->changeCount(), 3);

    // The document rebuilding its work in the engine changes none of it.
    {
        // Works through its lifetime, so it needs a name: an unnamed temporary would end before
        // the submission. The scope closes before "after", which is counted again and brings 3 to
        // 4.
        const LorimatThread::UncountedSubmissions rebuilding;
        thread->submitCommand(command("rebuilt"));
    }
    thread->submitCommand(command("after"));
    EXPECT_EQ(thread->changeCount(), 4);
}

TEST_F(LorimatThreadTest, ProgressPassesThePercentAsAnUnsignedByteAndAnswersStopWhileCancelling)
{
    {
        // The spy's direct connection runs in whichever thread reports, so it listens only
        // while no command runs.
        QSignalSpy progress(thread.get(), &LorimatThread::commandProgress);
        int userData = 0;
        EXPECT_EQ(lorimatProgress(300, &userData), 0);
        EXPECT_EQ(lorimatProgress(-1, nullptr), 0);
        ASSERT_EQ(progress.count(), 2);
        // The percent is reduced to its low eight bits: 300 - 256 = 44, and -1 becomes 255.
        EXPECT_EQ(progress[0][0].toInt(), 44);
        EXPECT_EQ(progress[0][1].value<void*>(), &userData);
        EXPECT_EQ(progress[1][0].toInt(), 255);
    }

    startHeld("A", gateA);
    thread->cancelCommand(thread->current());
    // Called from the GUI thread, yet it answers for the running command: the callback goes by the
    // thread's state and not by its caller. A is still current, since no event loop has turned to
    // finish it.
    EXPECT_EQ(lorimatProgress(10, nullptr), 2);
}

TEST_F(LorimatThreadTest, DestroyingTheThreadStopsTheRunningCommandAndDeletesTheRest)
{
    startHeld("A", gateA);
    thread->submitCommand(command("B"));
    // The gate is still shut, so the destructor has to stop A itself before it can return.
    thread.reset();
    EXPECT_EQ(LorimatThread::instance(), nullptr);
    // With no instance left the callback has nobody to ask, and answers 0, which means carry on.
    EXPECT_EQ(lorimatProgress(10, nullptr), 0);
    const QStringList events = journal.events();
    EXPECT_TRUE(events.contains("deleted A"));
    EXPECT_TRUE(events.contains("deleted B"));
    EXPECT_FALSE(events.contains("prepare B")) << "queued commands are not run";
    thread = std::make_unique<LorimatThread>(); // for TearDown
}

TEST_F(LorimatThreadTest, LogsEachStepWithTheCommandsNameAndParameters)
{
    MessageCapture log;
    thread->submitCommand(command("Refusing...", {.prepares = false, .parameters = "0x1"}));
    startHeld("Working...", gateA, {.parameters = "0x2"});
    thread->submitCommand(command("Waiting...", {.parameters = "0x3"}));
    // The current command is told to stop first and the queue is discarded afterwards, which fixes
    // the order of those two log lines.
    thread->cancelCommandsSlot();
    release(gateA);

    // A refused command logs no execute step but still logs hasFinished. A discarded one logs
    // nothing else, as it was never prepared.
    EXPECT_EQ(log.messages(), (QStringList{
                                  "Refusing... - prepare (0x1)",
                                  "Refusing... - prepare failed",
                                  "Refusing... - hasFinished (0x1)",
                                  "Working... - prepare (0x2)",
                                  "Working... - execute (0x2)",
                                  "Working... - cancelling (0x2)",
                                  "Waiting... - discarded (0x3)",
                                  "Working... - hasFinished (0x2)",
                              }));
}

} // namespace
