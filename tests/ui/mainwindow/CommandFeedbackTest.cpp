// The window follows the real command thread: the status bar and progress bar through a
// command's life, the box of a broken engine, and the enabled state of Cancel, Undo and Redo.
#include "MainWindowFixture.h"

#include "BoxAnswers.h"
#include "tests/model/ScriptedCommand.h"

#include "support/CommandLog.h"
#include "ui/views/ImageView.h"

#include <QProgressBar>
#include <QStatusBar>

namespace {

// A command whose completion reports the engine broken, with the engine's own words.
class BreakingCommand : public LorimatCommand {
public:
    BreakingCommand(const QString& name, const QString& message) : LorimatCommand(nullptr, name), message_(message) {}
    void execute() override {}
    void complete() override { throw Error{5, message_}; }

private:
    QString message_;
};

class CommandFeedbackTest : public MainWindowFixture {
protected:
    CommandFeedbackTest() { makeWindow(); }

    QString message() const { return window->statusBar()->currentMessage(); }
    QProgressBar* bar() const { return window->progressBar(); }

    // Submits a command held in `execute` until `gate` opens, and waits until it runs.
    void submitHeld(const QString& name, Gate& gate, Script script = {})
    {
        script.gate = &gate;
        auto* command = new ScriptedCommand(name, journal, script);
        thread->submitCommand(command);
        ASSERT_TRUE(waitUntil([&] { return thread->current() == command && message() == name; }));
    }

    // The engine dies in the completion of a command.
    void breakEngine(const QString& engineMessage)
    {
        BoxAnswers answer(QMessageBox::Ok);
        thread->submitCommand(new BreakingCommand(QStringLiteral("Creating Cut-out..."), engineMessage));
        ASSERT_TRUE(waitUntil([&] { return answer.count == 1; }));
        boxText = answer.text;
    }

    CommandJournal journal;
    QString boxText;
};

TEST_F(CommandFeedbackTest, TheStatusBarAndProgressBarFollowACommandThroughDiscardCancelAndFinish)
{
    Gate gate;
    submitHeld("Brushing...", gate);
    EXPECT_EQ(bar()->toolTip(), "Brushing...");
    // Progress comes queued from the worker.
    ASSERT_TRUE(waitUntil([&] { return bar()->value() == 50; }));
    EXPECT_TRUE(window->cancelAction()->isEnabled());

    // One queued behind it is discarded: its message, and the bar drops until the running
    // command's next progress sets it again.
    auto* queued = new ScriptedCommand("Cleaning...", journal);
    thread->submitCommand(queued);
    thread->cancelCommand(queued);
    EXPECT_EQ(message(), "Cleaning... discarded");
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->toolTip(), "");
    ASSERT_TRUE(waitUntil([&] { return bar()->value() == 50; }));

    thread->cancelCommandsSlot();
    EXPECT_EQ(message(), "Cancelling...");
    EXPECT_EQ(bar()->value(), 50);
    EXPECT_FALSE(window->cancelAction()->isEnabled()) << "nothing more to cancel";

    ASSERT_TRUE(drain());
    EXPECT_EQ(message(), "");
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->toolTip(), "");
    EXPECT_FALSE(window->cancelAction()->isEnabled());
}

TEST_F(CommandFeedbackTest, ABrokenEngineShowsItsWordsAsTextAndTheCurrentProjectKeysThenRefusesQuietly)
{
    // The box quotes the shortcuts as assigned now.
    window->projectSaveAction()->setShortcut(QKeySequence("Ctrl+Alt+P"));
    breakEngine("<b>lost</b> the image & its mask");
    EXPECT_EQ(boxText,
              "<p>Tarnwick 3 has detected an internal error:</p><p><center>&lt;b&gt;lost&lt;/b&gt; the image &amp; its "
              "mask</center></p><p>while performing the operation:</p><p><center>Creating Cut-out...</center></p><p>If "
              "possible, you should Save your work in a<br/>Project File (Ctrl+Alt+P) and then Exit.</p><p>When you "
              "restart Tarnwick 3, you can <br/>Load the Project File (Ctrl+Shift+O) and<br/>continue with your "
              "work.</p>");
    ASSERT_TRUE(drain());

    // Every later command is refused in the status bar only.
    BoxAnswers boxes(QMessageBox::Ok);
    window->undoAction()->setEnabled(true);
    window->undoAction()->trigger();
    EXPECT_EQ(message(), "Please save project and exit");
    QTest::qWait(50);
    EXPECT_EQ(boxes.count, 0);
}

TEST_F(CommandFeedbackTest, UndoWaitsForAnIdleThreadAndRedoFollowsOnlyTheCounts)
{
    QAction* undo = window->undoAction();
    QAction* redo = window->redoAction();
    emit GmModel::instance()->lmUndoStackChanged(3, 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    Gate gate;
    submitHeld("Brushing...", gate);
    EXPECT_FALSE(undo->isEnabled()) << "a stroke is running";
    EXPECT_FALSE(redo->isEnabled());
    // A count not read (-1) is kept; Redo comes at once although the stroke runs.
    emit GmModel::instance()->lmUndoStackChanged(uint32_t(-1), 5);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    gate.open = true;
    ASSERT_TRUE(drain());
    EXPECT_TRUE(undo->isEnabled()) << "the kept count is still 3";
    EXPECT_TRUE(redo->isEnabled());

    emit GmModel::instance()->lmUndoStackChanged(0, uint32_t(-1));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

TEST_F(CommandFeedbackTest, UndoAndRedoShowTheWorkspaceAndRunOnTheCommandThread)
{
    window->imageView()->selectTabFor(ImageView::Cutout, ImageView::Cutout);
    CommandLog log(*thread);
    window->undoSlot();
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
    window->imageView()->selectTabFor(ImageView::Source, ImageView::Source);
    window->redoSlot();
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries, QStringList({"Undo", "Redo"}));
}

} // namespace
