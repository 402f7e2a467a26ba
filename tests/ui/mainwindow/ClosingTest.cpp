// The window's title, its unsaved-changes question, Save and Apply and its closing, on the
// real window with the real engine and command thread.
#include "WindowDocumentFixture.h"

#include "BoxAnswers.h"
#include "tests/model/ScriptedCommand.h"

#include "app/FileHandler.h"
#include "model/ForcedEdge.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "support/CommandLog.h"
#include "ui/common/GmSubWindow.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/views/ImageView.h"
#include "ui/views/NavigatorWindow.h"

#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace {

using ClosingTest = WindowDocumentFixture;

// Waits until the window has closed and gone (it deletes itself on close).
bool closedAndGone(const QPointer<TwMainWindow>& window)
{
    // Gives up after 300000 ms, which is five minutes. The wait keeps the event loop running,
    // which queued completions and the deferred deletion of the window need.
    return QTest::qWaitFor([&] { return window.isNull(); }, 300000);
}

TEST_F(ClosingTest, TheTitleNamesTheImageItsSizeAndTheWorkingResolution)
{
    makeWindow();
    EXPECT_EQ(window->windowTitle(), "Tarnwick 3");
    window->loadFile(writeHalves("title.png"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(window->windowTitle(), "Tarnwick 3: title.png (24 x 16) @ 1:1");
    GmModel::instance()->setResolution(2);
    // Checked before draining: the title follows a new resolution at once, without waiting for the
    // engine.
    EXPECT_EQ(window->windowTitle(), "Tarnwick 3: title.png (24 x 16) @ 1:2");
    ASSERT_TRUE(drain());
    GmModel::instance()->closeImage();
    ASSERT_TRUE(drain());
    EXPECT_EQ(window->windowTitle(), "Tarnwick 3");
    EXPECT_FALSE(window->projectSaveAction()->isEnabled());

    // A long name is cut in its middle: a name from a project may be of any length.
    const QString head(60, QLatin1Char('h'));
    // The whole name has 60 + 80 + 55 + 4 = 199 characters. The title keeps the first 60 and the
    // last 59, extension included, with one ellipsis in place of the 80 in between.
    const QString tail = QString(55, QLatin1Char('t')) + ".png";
    window->loadFile(writeHalves(head + QString(80, QLatin1Char('m')) + tail));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(window->windowTitle().startsWith("Tarnwick 3: " + head + QChar(0x2026) + tail + " (24 x 16) @ 1:"))
        << window->windowTitle().toStdString();
}

TEST_F(ClosingTest, TheUnsavedChangesQuestionFollowsTheLaunchModeTheSavesAndSaveAndApply)
{
    enum Saved { NotSaved, CutoutSaved, ProjectSaved };
    enum Work { Nothing, Mask, EdgeOnly };
    // Each row gives a situation, the button pressed and what confirmDiscard must answer.
    // Disposition 2 goes with nothing to lose, 1 with Discard, and 0 with Cancel or with the
    // question switched off. A saved project settles the matter in mode 0 but not in mode 2, where
    // the same work is still asked about.
    const struct {
        int mode;
        Work work;
        Saved saved;
        bool confirmOnClose;
        QMessageBox::StandardButton press; // NoButton: no box may show
        bool answer;
        int disposition;
    } cases[] = {
        {0, Nothing, NotSaved, true, QMessageBox::NoButton, true, 2},
        {0, Mask, CutoutSaved, true, QMessageBox::Cancel, false, 0}, // the cut-out keeps none of the work
        {0, Mask, ProjectSaved, true, QMessageBox::NoButton, true, 2},
        {0, EdgeOnly, NotSaved, true, QMessageBox::Cancel, false, 0},
        {0, Mask, NotSaved, false, QMessageBox::NoButton, true, 0},
        {0, Mask, NotSaved, true, QMessageBox::Cancel, false, 0},
        {0, Mask, NotSaved, true, QMessageBox::Discard, true, 1},
        {2, Nothing, NotSaved, true, QMessageBox::NoButton, true, 2},
        {2, Mask, ProjectSaved, true, QMessageBox::Discard, true, 1},
        {2, Mask, NotSaved, false, QMessageBox::NoButton, true, 0},
    };
    CommandJournal journal;
    // The rows of one mode share a window, so each row sets the mask, the question and the
    // disposition afresh and takes its forced edge away again.
    for (int mode : {0, 2}) {
        openWindow(mode);
        for (const auto& c : cases) {
            if (c.mode != mode)
                continue;
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " work " << c.work << " saved " << c.saved
                                            << " confirm " << c.confirmOnClose);
            // Every row starts with a change after any save.
            ASSERT_TRUE(paint(c.work == Mask ? LmStatusKeep : LmStatusUnassigned, LmStatusUnassigned));
            // This runs in the rows without work too, and no box may show there: a change alone,
            // with neither mask nor edge, is not work to lose.
            thread->submitCommand(new ScriptedCommand("Brushing...", journal));
            auto* edge = c.work == EdgeOnly ? new ForcedEdge(QPointF(2, 2), 3) : nullptr;
            if (edge)
                GmModel::instance()->addForcedEdge(edge);
            // The file name given to the save below. The rows that save nothing set it without
            // using it.
            hooks.saveAnswer = IsolatedUserFolders::root() + (c.saved == CutoutSaved ? "/tmp/cut.png" : "/tmp/work.twpj");
            if (c.saved == CutoutSaved)
                window->fileHandler()->fileSaveAsSlot();
            else if (c.saved == ProjectSaved)
                window->fileHandler()->projectSaveAsSlot();
            ASSERT_TRUE(drain());
            hooks.setConfirmOnClose(c.confirmOnClose);
            // No row expects 7, so a disposition that was not written would be noticed.
            app->setExitDisposition(7);

            // Must exist before the question is asked, because a modal box would otherwise wait
            // for a user.
            BoxAnswers boxes(c.press);
            EXPECT_EQ(window->confirmDiscard("Unsaved changes"), c.answer);
            EXPECT_EQ(app->exitDisposition(), c.disposition);
            // For NoButton the helper finds no button and closes the box, so an unexpected
            // question fails this count instead of hanging the test.
            EXPECT_EQ(boxes.count, c.press == QMessageBox::NoButton ? 0 : 1);
            if (edge)
                GmModel::instance()->removeForcedEdge(edge);
        }
        // The last row of mode 2 leaves the question switched off, so it is switched on again
        // before the window closes.
        hooks.setConfirmOnClose(true);
        closeWindow();
    }
}

TEST_F(ClosingTest, SaveAndApplyWithACurrentCutOutLeavesAtOnceKeepingTheResult)
{
    openWindow(2);
    ASSERT_TRUE(paint(LmStatusKeep, LmStatusDelete));
    ASSERT_TRUE(window->saveAndApplyAction()->isEnabled());
    // Setting the mark to the present change count declares the cut-out up to date, so the action
    // has nothing to make.
    cutoutChangeMark = thread->changeCount();
    // Started after painting, so it holds just the commands that the action causes.
    CommandLog log(*thread);
    app->setExitDisposition(7);

    window->saveAndApplyAction()->trigger();

    // The user has already decided by choosing the action, so the question is switched off for the
    // close that follows.
    EXPECT_FALSE(hooks.confirmOnClose());
    ASSERT_TRUE(closedAndGone(window));
    EXPECT_EQ(log.entries.filter("GenerateMask"), QStringList()) << "no cut-out was made";
    EXPECT_EQ(app->exitDisposition(), 0);
}

TEST_F(ClosingTest, SaveAndApplyAfterAChangeMakesTheCutOutAndLeavesWhenItIsThere)
{
    openWindow(2);
    ASSERT_TRUE(analyse());
    ASSERT_TRUE(paint(LmStatusKeep, LmStatusDelete));
    CommandJournal journal;
    // Moves the change count past the mark, so the cut-out is out of date when the action is
    // triggered.
    thread->submitCommand(new ScriptedCommand("Brushing...", journal));
    ASSERT_TRUE(drain());
    ASSERT_NE(thread->changeCount(), cutoutChangeMark);
    CommandLog log(*thread);
    app->setExitDisposition(7);

    window->saveAndApplyAction()->trigger();

    // Waiting for the cut-out like a close waits for the engine.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The window turns to the cut-out view while it waits for the result.
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Cutout);
    ASSERT_TRUE(closedAndGone(window));
    // One cut-out command and no more: the wait must not start a second.
    EXPECT_EQ(log.entries.filter("GenerateMask"), QStringList({"GenerateMask"}));
    EXPECT_EQ(app->exitDisposition(), 0);
    EXPECT_FALSE(QApplication::overrideCursor());
    // The handed-back result is the cut-out: kept left half opaque, deleted right half clear.
    result->refreshDisplay();
    const QImage cutout = result->displayImage();
    // Both samples lie at half height and well inside their halves, away from the soft border in
    // the middle. In a picture 24 pixels wide they are at x = 2 and x = 21.
    EXPECT_EQ(qAlpha(cutout.pixel(2, 8)), 255);
    EXPECT_EQ(qAlpha(cutout.pixel(width - 3, 8)), 0);
}

TEST_F(ClosingTest, SaveAndApplyWithADeadEngineKeepsTheWindowAndTheWorkAndAsksAgainOnLeaving)
{
    openWindow(2);
    ASSERT_TRUE(paint(LmStatusKeep, LmStatusDelete));
    CommandJournal journal;
    {
        // Takes the box that the failing command raises. The scope ends before the action, so this
        // helper does not also answer the warning that is counted further down.
        BoxAnswers internalError(QMessageBox::Ok);
        // The non-zero result makes the command fail, which leaves the engine unusable for the
        // cut-out.
        thread->submitCommand(new ScriptedCommand("Brushing...", journal, {.result = 5}));
        ASSERT_TRUE(drain());
        ASSERT_EQ(internalError.count, 1);
    }
    app->setExitDisposition(7);

    BoxAnswers warning(QMessageBox::Ok);
    window->saveAndApplyAction()->trigger();
    // Gives a close that was wrongly started time to happen, so finding the window still there
    // means something.
    QTest::qWait(100);

    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(GmModel::instance()->sourceImage());
    EXPECT_TRUE(GmModel::instance()->hasMask());
    // The successful path switches the question off. After a failure it must stay on, or leaving
    // later would lose the work without asking.
    EXPECT_TRUE(hooks.confirmOnClose());
    EXPECT_EQ(warning.count, 1);
    EXPECT_TRUE(warning.text.startsWith("The cut-out could not be made"));
    EXPECT_EQ(window->statusBar()->currentMessage(), "The cut-out could not be made");
    EXPECT_EQ(app->exitDisposition(), 7) << "nothing decided about the hand-back";
}

TEST_F(ClosingTest, ClosingDuringALongCommandWaitsDisabledForTheDrain)
{
    openWindow(0);
    // Holds the command in the worker until the test opens it, so the window is certain to be
    // closed while the engine is busy.
    Gate gate;
    CommandJournal journal;
    thread->submitCommand(new ScriptedCommand("Analysing...", journal, {.cancellable = false, .gate = &gate}));
    // Becomes null when the thread object is deleted, so the test can watch for that after the
    // window has gone.
    QPointer<LorimatThread> closingThread = thread;

    // The close is refused for now and finishes later by itself, once the engine has drained.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Exiting Tarnwick 3...");
    QTest::qWait(50);
    EXPECT_FALSE(window.isNull()) << "still draining";
    // An impatient second close must neither cut the wait short nor start another shutdown.
    EXPECT_FALSE(window->close()) << "asked again, it still waits";

    gate.open = true;
    ASSERT_TRUE(closedAndGone(window));
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closingThread.isNull(); })) << "the thread goes after the drain";
    // The image was closed in the engine before the window went.
    EXPECT_TRUE(journal.contains("complete Analysing... 0"));
    EXPECT_EQ(GmModel::instance()->engineHandle(), nullptr);
}

TEST_F(ClosingTest, AClosePendingACompletionWaitsForIt)
{
    makeWindow();
    CommandJournal journal;
    thread->submitCommand(new ScriptedCommand("Cleaning...", journal));
    // The worker has ended but its completion has not been delivered yet.
    while (thread->isRunning() || !journal.contains("execute Cleaning..."))
        QThread::msleep(1);
    // The loop above sleeps without running the event loop, so the completion stays queued for
    // this thread.
    ASSERT_FALSE(journal.contains("complete Cleaning... 0"));

    // The worker is no longer running, so a check of the thread alone would let the window go too
    // early and lose the completion.
    EXPECT_FALSE(window->close()) << "the completion is still to come";
    ASSERT_TRUE(closedAndGone(window));
    EXPECT_TRUE(journal.contains("complete Cleaning... 0"));
}

TEST_F(ClosingTest, ARefusedQuestionLeavesEverythingOpen)
{
    openWindow(0);
    ASSERT_TRUE(paint(LmStatusKeep, LmStatusUnassigned));
    BoxAnswers cancel(QMessageBox::Cancel);
    // Cancel must be honoured before any shutdown begins: the thread stays open, the image stays
    // loaded and no wait cursor is left behind.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(cancel.count, 1);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(thread->isOpen());
    EXPECT_TRUE(GmModel::instance()->sourceImage());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ClosingTest, LeavingWithWorkOnlyInASavedCutOutOffersToSaveTheProject)
{
    openWindow(0);
    ASSERT_TRUE(paint(LmStatusKeep, LmStatusDelete));
    hooks.saveAnswer = IsolatedUserFolders::root() + "/tmp/halves-cut.png";
    window->fileHandler()->fileSaveAsSlot();
    ASSERT_TRUE(drain());
    // The count is zero after saving the cut-out, yet closing must still ask, because the painted
    // mask is in no project file.
    ASSERT_EQ(window->fileHandler()->changesSinceCutoutSave(), 0);

    const QString project = IsolatedUserFolders::root() + "/tmp/halves.twpj";
    // Replaces the cut-out's name before closing, because the project save started from the box
    // asks for a file name as well.
    hooks.saveAnswer = project;
    QStringList buttons;
    // The button is found by its role and not as a standard button, so BoxAnswers cannot press it.
    // The texts are collected without their mnemonic ampersands.
    ModalBoxHandler saveProject([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            buttons.append(button->text().remove('&'));
            if (box->buttonRole(button) == QMessageBox::AcceptRole)
                button->click();
        }
    });
    const QPointer<TwMainWindow> leaving = window.data();
    leaving->close();
    ASSERT_TRUE(closedAndGone(leaving));
    EXPECT_TRUE(buttons.contains("Save Project")) << buttons.join(',').toStdString();
    EXPECT_TRUE(QFile::exists(project)) << "the work is kept in the project";
    // The same disposition as when there was nothing to lose, since the project now holds the
    // work.
    EXPECT_EQ(app->exitDisposition(), 2);
}

TEST_F(ClosingTest, TheLayoutSavedOnClosingComesBackInTheNextWindowNeverHidden)
{
    makeWindow();
    const QList<GmSubWindow*>& panels = window->subWindows();
    ASSERT_TRUE(window->navigatorWindow()->isOpen());
    // The navigator starts open, so finding it closed in the next window can come only from the
    // saved layout.
    window->navigatorWindow()->setOpen(false);
    // Noted before everything is hidden, because these are the states that must return.
    QMap<QString, bool> open;
    for (const GmSubWindow* panel : panels)
        open[panel->objectName()] = panel->isOpen();
    // Built now, while the palette still exists to give its name.
    const QString paletteKey = "UI/SubWindows/" + window->toolPalette()->objectName();
    // Hiding everything is a passing state. Saved as it stands, it would bring up the next window
    // without its panels.
    window->tabPressed(false); // everything hidden for the moment
    ASSERT_TRUE(window->optionsBar()->isHidden());

    // No command is running or waiting for completion, so this close is accepted at once, unlike
    // those that must drain first.
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(closedAndGone(window));
    QSettings settings;
    for (const char* key : {"PersistVersion", "UI/Geometry", "UI/ScreenMode", "UI/ChildState", "UI/Maximized",
                            "UI/NormalGeometry"})
        EXPECT_TRUE(settings.contains(key)) << key;
    for (const QString& name : open.keys())
        EXPECT_TRUE(settings.contains("UI/SubWindows/" + name)) << name.toStdString();
    EXPECT_TRUE(settings.contains(paletteKey));

    // Reads the layout that the first window wrote, since the settings are not cleared in between.
    makeWindow();
    // The docking panels come back as they were (the two floating ones open with a patch).
    for (const GmSubWindow* panel : window->subWindows()) {
        if (panel != window->patchProperties() && panel != window->colourWorkspace()) {
            EXPECT_EQ(panel->isOpen(), open.value(panel->objectName())) << panel->objectName().toStdString();
        }
    }
    EXPECT_FALSE(window->navigatorWindow()->isOpen());
    EXPECT_TRUE(window->toolPalette()->isOpen());
    EXPECT_FALSE(window->toolPalette()->isTemporarilyHidden());
    EXPECT_FALSE(window->optionsBar()->isHidden());
}

} // namespace
