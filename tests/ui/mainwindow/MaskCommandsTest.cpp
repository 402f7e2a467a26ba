// The whole-mask commands of the window on the real engine: when they are enabled, what
// they submit, and where the auto-fill keys go.
#include "WindowDocumentFixture.h"

#include "tests/model/ScriptedCommand.h"
#include "tests/model/Strokes.h"

#include "model/ForcedEdge.h"
#include "model/commands/LmCmdSelect.h"
#include "support/CommandLog.h"
#include "support/RectPatches.h"
#include "ui/tools/NoTool.h"
#include "ui/tools/PanTool.h"
#include "ui/views/ImageView.h"
#include "ui/views/ViewOptions.h"

#include <QCheckBox>

namespace {

// Each test opens its own window and brings the mask into a known state, mostly through
// paintRows() rather than strokes. It then triggers window actions and checks two moments: what
// changes at once in the window, and what the command thread has done after drain(). A CommandLog
// is created only once the setup has drained, where the exact list of commands matters.
class MaskCommandsTest : public WindowDocumentFixture {
protected:
    // Paints the statuses of a row: `left` and `right` halves, `bottom` over the last rows.
    bool paintRows(int left, int right, int bottom)
    {
        // The pixel value of this image is the status itself, not a colour.
        QImage statuses(width, height, QImage::Format_Indexed8);
        // QImage refuses an index outside the colour table, and a new indexed image has an empty
        // one, so without this line the setPixel calls would store nothing.
        statuses.setColorCount(256);
        // `bottom` wins over both halves in the last four rows, so a row painted Keep, Delete,
        // Unassigned still leaves some of the image unassigned.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                statuses.setPixel(x, y, y >= height - 4 ? bottom : x < width / 2 ? left : right);
        GmModel::instance()->statusArray()->restoreStatuses(statuses);
        // Callers read action states straight after this, so the thread has to be idle first;
        // false means that the wait ran out.
        return drain();
    }
};

TEST_F(MaskCommandsTest, TheMaskActionsFollowTheStatusesPresentTheAnalysisAndTheTargets)
{
    openWindow(2);
    const int U = LmStatusUnassigned, K = LmStatusKeep, D = LmStatusDelete, B = LmStatusBlend;
    // The order is that of the `enabled` columns below, since both are read with the same index. A
    // new action needs its column in every row and a higher count in the loop.
    QAction* const actions[] = {window->cleanAllAction(),    window->cleanKeepAction(),
                                window->cleanDeleteAction(), window->cleanComplexAction(),
                                window->cleanLastSelectionAction(), window->autoFillImageAction(),
                                window->generateMaskAction(), window->revertAction(),
                                window->revertAllAction(),   window->saveAndApplyAction()};
    // The session's analysis has begun by itself: Create Cut-out needs Keep or Delete only.
    ASSERT_TRUE(analysed());
    // Auto-Fill Image needs exactly one of Keep and Delete: "Keep" enables it, "Keep + Delete"
    // does not. Blend alone counts as a mask to clean or revert, but gives no cut-out to create or
    // save.
    const struct {
        const char* name;
        int left, right, bottom;
        bool edge;
        // Clean All, Keep, Delete, Blend, Last Selection, Auto-Fill Image, Create Cut-out,
        // Revert Mask, Revert All, Save and Apply
        bool enabled[10];
    } rows[] = {
        {"none", U, U, U, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Keep", K, U, U, false, {1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"Delete", U, D, U, false, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1}},
        {"Blend", B, U, U, false, {1, 0, 0, 1, 1, 0, 0, 1, 1, 0}},
        {"Keep + Delete", K, D, U, false, {1, 1, 1, 0, 1, 0, 1, 1, 1, 1}},
        {"all three", K, D, B, false, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
        {"a forced edge alone", U, U, U, true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    // Painting replaces the statuses of the whole image, so a row inherits no mask from the one
    // before. The forced edge does stay in the model, which is why its row comes last: earlier it
    // would turn on Revert All in the "none" row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.edge)
            GmModel::instance()->addForcedEdge(new ForcedEdge(QPointF(3, 3), 3));
        ASSERT_TRUE(paintRows(row.left, row.right, row.bottom));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(actions[i]->isEnabled(), row.enabled[i]) << actions[i]->text().toStdString();
    }
}

TEST_F(MaskCommandsTest, TheAutoFillKeysGoToThePatchWhileOneIsActive)
{
    openWindow(0);
    GmModel* model = GmModel::instance();
    const QKeySequence keep("Ctrl+Shift+K"), del("Ctrl+Shift+D");
    // All four shortcuts are compared together because a key must have one owner at a time. Qt
    // treats a shortcut held by two enabled actions as ambiguous and triggers neither.
    const auto owners = [&] {
        return std::tuple(window->autoFillWithKeepAction()->shortcut(), window->autoFillWithDeleteAction()->shortcut(),
                          model->autoFillKeepAction()->shortcut(), model->autoFillDeleteAction()->shortcut());
    };
    EXPECT_EQ(owners(), std::tuple(keep, del, QKeySequence(), QKeySequence()));
    model->setActiveRegion(listedRectPatch(QRectF(2, 2, 8, 8)), GmModel::Permanent);
    EXPECT_EQ(owners(), std::tuple(QKeySequence(), QKeySequence(), keep, del));
    // Escape lets go of the patch.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_FALSE(model->activeRegion());
    EXPECT_EQ(owners(), std::tuple(keep, del, QKeySequence(), QKeySequence()));
}

TEST_F(MaskCommandsTest, TheFirstAnalysisOfANewImageTakesTheDeleteLocalBrushUnlessAToolWasChosen)
{
    // The session's analysis begins by itself once the image is open.
    openWindow(0);
    ASSERT_TRUE(analysed());
    EXPECT_EQ(GmTool::currentTool(), window->maskBrush(MaskBrush::DeleteLocal));
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);

    // Closing the image leaves No Tool; a tool chosen before the next analysis stays.
    window->loadFile(writeHalves("second.png"));
    EXPECT_EQ(GmTool::currentTool(), window->defaultTool());
    // The tool has to be installed before the waits below let the second analysis finish;
    // afterwards the Delete brush would already have been taken, as in the first half.
    ASSERT_TRUE(window->handTool()->installSlot());
    ASSERT_TRUE(drain());
    ASSERT_TRUE(analysed());
    EXPECT_EQ(GmTool::currentTool(), window->handTool());
}

// The revert is triggered while the stroke is still waiting, so it must also take away a Keep that
// does not exist yet at that moment.
TEST_F(MaskCommandsTest, RevertMaskQueuedBehindAStrokeRevertsItToo)
{
    openWindow(0);
    // The Delete half gives Revert Mask something to revert; trigger() does nothing on a disabled
    // action.
    ASSERT_TRUE(paintRows(LmStatusUnassigned, LmStatusDelete, LmStatusUnassigned));
    window->imageView()->selectTabFor(ImageView::Source, ImageView::Source);
    ASSERT_TRUE(window->showEdgesAction()->isChecked());
    window->showEdgesAction()->trigger(); // the user hides the edges
    ASSERT_FALSE(window->showEdgesAction()->isChecked());
    CommandLog log(*thread);
    CommandJournal journal;
    Gate gate;
    // This held command keeps the thread busy, so the stroke and the revert both stay queued until
    // the gate opens.
    thread->submitCommand(new ScriptedCommand("Analysing...", journal, {.cancellable = false, .gate = &gate}));
    GmModel* model = GmModel::instance();
    thread->submitCommand(new LmCmdSelect(model, strokeWhere([](int x, int) { return x < 6; }), LmStatusUnassigned,
                                          LmStatusKeep, 0, 0, 1));

    window->revertAction()->trigger();
    // These four checks stand before the gate opens: the button, the tab and the edges switch must
    // change on the click, although the Delete half is still in the mask.
    EXPECT_FALSE(window->revertAction()->isEnabled());
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
    EXPECT_TRUE(window->showEdgesAction()->isChecked());
    EXPECT_TRUE(window->viewOptions()->edgesBox()->isChecked());
    gate.open = true;
    ASSERT_TRUE(drain());

    // The numbers are status bits: 1 Unassigned, 2 Keep, 4 Delete, 8 Blend. The stroke turns 1
    // into 2, then the revert turns 14 = 2 + 4 + 8 into 1, whichever command painted them.
    EXPECT_EQ(log.entries.filter("Select"), QStringList({"Select 1>2", "Select 14>1"}));
    EXPECT_FALSE(model->hasMask()) << "the stroke's Keep went with the rest";
    EXPECT_FALSE(window->revertAction()->isEnabled());
}

TEST_F(MaskCommandsTest, RevertAllTakesThePatchesAndForcedEdgesWithTheMask)
{
    openWindow(0);
    ASSERT_TRUE(paintRows(LmStatusKeep, LmStatusDelete, LmStatusUnassigned));
    GmModel* model = GmModel::instance();
    finishedRectPatch(QRectF(2, 2, 8, 8));
    model->addForcedEdge(new ForcedEdge(QPointF(3, 3), 3));
    // Waiting here keeps the commands that set up the patch and the edge out of the log.
    ASSERT_TRUE(drain());
    CommandLog log(*thread);

    window->revertAllAction()->trigger();
    ASSERT_TRUE(drain());

    EXPECT_TRUE(model->regions().isEmpty());
    EXPECT_TRUE(model->forcedEdges().isEmpty());
    EXPECT_FALSE(model->hasMask());
    EXPECT_TRUE(log.entries.contains("Select 14>1"));
    EXPECT_FALSE(window->revertAllAction()->isEnabled());
}

TEST_F(MaskCommandsTest, TheCleanActionsCleanTheirStatuses)
{
    openWindow(0);
    // All three statuses are painted because each Clean action is enabled only by its own; a
    // missing one would drop its entry from the log.
    ASSERT_TRUE(paintRows(LmStatusKeep, LmStatusDelete, LmStatusBlend));
    CommandLog log(*thread);
    for (QAction* action : {window->cleanAllAction(), window->cleanKeepAction(), window->cleanDeleteAction(),
                            window->cleanComplexAction(), window->cleanLastSelectionAction()})
        action->trigger();
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries, QStringList({"Clean 14", "Clean 2", "Clean 4", "Clean 8", "Clean 0"}));
}

TEST_F(MaskCommandsTest, TheEdgesSwitchAsksThePanelThatDecides)
{
    openWindow(0);
    QCheckBox* edges = window->viewOptions()->edgesBox();
    // The two answers start out opposite, so the state of the box tells which of the two was
    // asked.
    bool image = false, patch = true;
    window->setImageCanShowEdges([&] { return image; });
    window->setPatchCanShowEdges([&] { return patch; });
    EXPECT_FALSE(edges->isEnabled());

    GmModel* model = GmModel::instance();
    RectRegion* region = listedRectPatch(QRectF(2, 2, 8, 8));
    model->setActiveRegion(region, GmModel::Permanent);
    EXPECT_FALSE(edges->isEnabled()) << "a patch without its own analysis follows the image";
    region->segmentation().setOwnAnalysis(true);
    // Changing the flag, or the local answers further down, tells the window nothing; this signal
    // makes it ask again. A change of the active patch needs no such help.
    emit model->smegChanged();
    EXPECT_TRUE(edges->isEnabled());
    patch = false;
    image = true;
    emit model->smegChanged();
    EXPECT_FALSE(edges->isEnabled());
    model->setActiveRegion(nullptr, GmModel::Permanent);
    EXPECT_TRUE(edges->isEnabled());
}

TEST_F(MaskCommandsTest, CreateCutOutShowsTheCutOutAndMakesIt)
{
    openWindow(0);
    ASSERT_TRUE(analyse());
    ASSERT_TRUE(paintRows(LmStatusKeep, LmStatusDelete, LmStatusUnassigned));
    CommandLog log(*thread);
    window->imageView()->selectTabFor(ImageView::Workspace, ImageView::Workspace);
    // The tab changes on the click, before the thread has made the cut-out, so it is checked ahead
    // of drain().
    window->generateMaskAction()->trigger();
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Cutout);
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries, QStringList({"GenerateMask"}));
    EXPECT_EQ(cutoutChangeMark, thread->changeCount());
}

} // namespace
