// The command thread driving the real engine: opening and finishing it in queue order, and
// cancelling an analysis of a photograph through the progress callback.
#include "ScriptedCommand.h"

#include "engine/api/LmEngine.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// What the test commands share, as the document would hold it.
struct EngineHandles {
    // Null until OpenEngine completes and null again once FinishEngine has. The commands behind
    // take a null handle as a reason to refuse in prepare.
    LmEngine* engine = nullptr;
    LmSession* session = nullptr;
    QImage image;
    int analysisResult = -1;
    int finishResult = -1;
};

// The derived commands share one pattern: prepare copies the handles they need into members,
// execute works on those members, and complete writes the outcome back. The worker thread runs
// execute, so handles itself is only touched in the steps around it and needs no lock.
class EngineCommand : public LorimatCommand {
public:
    EngineCommand(const QString& name, EngineHandles& handles, CommandJournal& journal)
        : LorimatCommand(nullptr, name)
        , handles(handles)
        , journal(journal)
    {
    }
    void complete() override { journal.add("complete " + name()); }

protected:
    EngineHandles& handles;
    CommandJournal& journal;
};

// Needs no prepare of its own, since nothing has to exist before it. The engine stays in the
// member until complete publishes it.
class OpenEngine : public EngineCommand {
public:
    using EngineCommand::EngineCommand;
    void execute() override { engine = LmInit(); }
    void complete() override
    {
        handles.engine = engine;
        EngineCommand::complete();
    }
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine = nullptr;
};

class BeginSession : public EngineCommand {
public:
    using EngineCommand::EngineCommand;
    // The session views the document's pixels, which must stay put while it lives.
    bool prepare() override
    {
        engine = handles.engine;
        if (!engine || handles.image.isNull())
            return false;
        // The non-const bits() detaches a shared image first, so the pointer belongs to the buffer
        // that handles.image holds from then on. Assigning another image to it would leave the
        // session with a stale view.
        pixels = {handles.image.width(), handles.image.height(), int32_t(handles.image.bytesPerLine()),
                  LmFormatRgba8, handles.image.bits()};
        return true;
    }
    void execute() override
    {
        session = LmBeginSession(engine, pixels.width, pixels.height, pixels.stride, pixels.format, pixels.data,
                                 nullptr, lorimatProgress, nullptr);
    }
    void complete() override
    {
        handles.session = session;
        EngineCommand::complete();
    }
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine = nullptr;
    LmImage pixels{};
    LmSession* session = nullptr;
};

class AnalyseImage : public EngineCommand {
public:
    using EngineCommand::EngineCommand;
    bool prepare() override
    {
        // Read here and not in the constructor: the test creates this command before BeginSession
        // has run, when the handle is still null.
        session = handles.session;
        return session;
    }
    void execute() override { result = LmAnalyseImage(session, lorimatProgress, nullptr); }
    void complete() override
    {
        handles.analysisResult = result;
        EngineCommand::complete();
        // Comes last because it may leave by an exception; the result and the journal entry must
        // be in place by then.
        throwOnLibraryFault(result);
    }

private:
    LmSession* session = nullptr;
    // Kept when prepare refuses for want of a session: execute is skipped, but complete still
    // stores this value.
    int result = LmNothingDone;
};

class FinishEngine : public EngineCommand {
public:
    using EngineCommand::EngineCommand;
    bool prepare() override
    {
        engine = handles.engine;
        return engine;
    }
    void execute() override { result = LmFinish(engine); }
    void complete() override
    {
        handles.finishResult = result;
        // Both handles are dropped whatever the result, so a later prepare finds null and refuses
        // instead of using a finished engine.
        handles.engine = nullptr;
        handles.session = nullptr;
        EngineCommand::complete();
        throwOnLibraryFault(result);
    }
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine = nullptr;
    int result = LmNothingDone;
};

class LorimatThreadEngineTest : public ::testing::Test {
protected:
    CommandJournal journal;
    EngineHandles handles;
    // Declared last so that it is destroyed first, while the journal and handles its commands
    // refer to still exist.
    LorimatThread thread;
};

TEST_F(LorimatThreadEngineTest, OpensAndFinishesTheEngineInSubmissionOrder)
{
    // The finish is submitted before any engine exists. It works because its prepare reads the
    // handle only when its turn comes, after the open has completed.
    thread.submitCommand(new OpenEngine("open", handles, journal));
    thread.submitCommand(new ScriptedCommand("between", journal));
    thread.submitCommand(new FinishEngine("finish", handles, journal));
    ASSERT_TRUE(waitUntil([&] { return thread.isIdle(); }));

    EXPECT_EQ(journal.events(), (QStringList{"complete open", "prepare between", "execute between",
                                             "complete between 0", "deleted between", "complete finish"}));
    EXPECT_EQ(handles.finishResult, LmOk) << "the finish saw the engine the open made";
    EXPECT_FALSE(thread.libraryDead());
    EXPECT_EQ(thread.changeCount(), 3);
}

TEST_F(LorimatThreadEngineTest, CancellingAnAnalysisOfAPhotographRollsItBack)
{
    // A photograph that cannot be loaded gives a null image, and converting that gives null again,
    // so the assertion below catches both.
    handles.image = QImage(TW_DATA_DIR "/photos/LadyBird.jpg").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(handles.image.isNull());
    QSignalSpy cancelling(&thread, &LorimatThread::commandCancelling);
    // The first report of the analysis that reaches the GUI thread cancels it.
    bool cancelled = false;
    // The worker emits this signal, and the receiver lives in the GUI thread, so the lambda
    // arrives queued. By then another command may be current or none, and BeginSession reports
    // through the same callback, hence the checks for null and for the name.
    QObject::connect(&thread, &LorimatThread::commandProgress, &thread, [&] {
        if (!cancelled && thread.current() && thread.current()->name() == "analyse") {
            thread.cancelCommand(thread.current());
            cancelled = true;
        }
    });

    thread.submitCommand(new OpenEngine("open", handles, journal));
    thread.submitCommand(new BeginSession("begin", handles, journal));
    thread.submitCommand(new AnalyseImage("analyse", handles, journal));
    thread.submitCommand(new FinishEngine("finish", handles, journal));
    // Waits for the analysis and not for an idle thread, because the finish behind it clears
    // handles.session, which the next checks read.
    ASSERT_TRUE(waitUntil([&] { return journal.contains("complete analyse"); }));
    ASSERT_NE(handles.session, nullptr);
    EXPECT_EQ(cancelling.count(), 1);
    EXPECT_EQ(handles.analysisResult, LmCancelled);
    EXPECT_EQ(handles.session->analysed, 0);

    ASSERT_TRUE(waitUntil([&] { return thread.isIdle(); }));
    EXPECT_EQ(handles.finishResult, LmOk) << "a cancelled command leaves the engine alive";
}

} // namespace
