// A new engine session in the real window, through the application's roles: the question
// before a resolution change drops painted work, the window while the session waits for the
// engine, and commands refused meanwhile.
#include "BoxAnswers.h"
#include "WindowDocumentFixture.h"
#include "tests/model/ScriptedCommand.h"

#include "ui/views/ViewOptions.h"

#include <QComboBox>
#include <QMessageBox>
#include <QStatusBar>

namespace {

class SessionRestart : public WindowDocumentFixture {
protected:
    // The Image > Workspace Resolution entry with `text`.
    QAction* resolutionEntry(const QString& text) const
    {
        for (QAction* entry : window->resolutionMenu()->actions())
            if (entry->text() == text)
                return entry;
        return nullptr;
    }
};

TEST_F(SessionRestart, AResolutionChangeOverPaintedWorkAsksFirstAndKeepsTheWorkOnNo)
{
    openWindow(0);
    GmModel* model = GmModel::instance();
    const QComboBox* box = window->viewOptions()->resolutionBox();
    const struct {
        QMessageBox::StandardButton answer;
        int resolution;
        bool workKept;
    } cases[] = {{QMessageBox::No, 1, true}, {QMessageBox::Yes, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
        ASSERT_TRUE(paint(LmStatusKeep, LmStatusUnassigned));
        ASSERT_TRUE(model->hasMask());
        BoxAnswers answers(c.answer);
        resolutionEntry("1:2")->trigger();
        EXPECT_EQ(answers.count, 1);
        EXPECT_EQ(answers.title, "Confirm change of resolution");
        EXPECT_TRUE(answers.text.contains("masks layed down in the workspace will be lost")) << answers.text.toStdString();
        EXPECT_EQ(answers.parent, window.data());
        ASSERT_TRUE(drain());
        EXPECT_EQ(model->resolution(), c.resolution);
        EXPECT_EQ(box->currentText(), QString("1:%1").arg(c.resolution)) << "the box shows the document's ratio";
        EXPECT_TRUE(resolutionEntry(box->currentText())->isChecked());
        EXPECT_EQ(model->hasMask(), c.workKept);
    }
}

TEST_F(SessionRestart, TheWindowIsDisabledWhileANewSessionWaitsAndRefusedCommandsAreSaid)
{
    openWindow(0);
    GmModel* model = GmModel::instance();
    CommandJournal journal;
    Gate gate;
    thread->submitCommand(new ScriptedCommand("busy", journal, {.cancellable = false, .gate = &gate}));
    window->viewOptions()->resolutionBox()->setCurrentText("1:2"); // nothing painted: nothing asked
    EXPECT_FALSE(window->isEnabled()) << "the session waits for the engine";

    model->autoFillImageSlot(); // what a key could still reach meanwhile
    EXPECT_EQ(window->statusBar()->currentMessage(), "Not done while the engine changes images: Auto-Filling...");

    gate.open = true;
    ASSERT_TRUE(drain());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(model->resolution(), 2);
    EXPECT_NE(model->segmentation()->session(), nullptr);
}

} // namespace
