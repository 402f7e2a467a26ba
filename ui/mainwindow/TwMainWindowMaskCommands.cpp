// The commands that change the mask as a whole (Clean, Auto-Fill, Revert, Create Cut-out):
// what they do, and when they are enabled from the statuses present, the analysis and the
// active patch.

#include "ui/mainwindow/TwMainWindow.h"

#include "engine/api/LmEngine.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/commands/LmCmdSelect.h"
#include "ui/panels/ImageEdgeFinder.h"
#include "ui/tools/BrushingTool.h"
#include "ui/tools/NoTool.h"
#include "ui/tools/SelectTool.h"
#include "ui/views/ImageView.h"
#include "ui/views/ViewOptions.h"

#include <QAction>

// Does nothing for an action that was not made, so revertSlot and revertAllSlot can switch entries
// without testing the pointer themselves.
void TwMainWindow::setEnabledIfMade(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

namespace {

void setShortcut(QAction* action, const QKeySequence& shortcut)
{
    if (action)
        action->setShortcut(shortcut);
}

} // namespace

void TwMainWindow::connectMaskCommands()
{
    GmModel* model = GmModel::instance();
    connect(model, &GmModel::smegChanged, this, &TwMainWindow::updateGenerateMaskEnablednessSlot);
    connect(commandThread_, &LorimatThread::stateChanged, this, &TwMainWindow::updateGenerateMaskEnablednessSlot);

    // Run by hand with an empty set, since the signal reports later changes and the action states
    // need a starting value: no statuses, with targets and cut-out readiness read from the model.
    statusesPresentChangedSlot(0);
    connect(model, &GmModel::imageAnalysisHasBegun, this, &TwMainWindow::imageAnalysisHasBegunSlot);
    connect(model, &GmModel::activeRegionChanged, this, &TwMainWindow::activeRegionChangedSlot);
    // Starts with no patch, which gives Ctrl+Shift+K and Ctrl+Shift+D to the image's auto-fill
    // until a patch becomes active.
    activeRegionChangedSlot(nullptr, GmModel::Permanent);
}

void TwMainWindow::connectMaskStates()
{
    GmModel* model = GmModel::instance();
    connect(model->statusArray(), &GmStatusArray::statusesPresentChanged, this,
            &TwMainWindow::statusesPresentChangedSlot);
    connect(model, &GmModel::smegChanged, this, &TwMainWindow::updateShowEdgesSlot);
    connect(model, &GmModel::activeRegionChanged, this, &TwMainWindow::updateShowEdgesSlot);
}

void TwMainWindow::setImageCanShowEdges(CanShowEdges query)
{
    // The query is kept and asked again on each refresh. A later change in its answer shows when
    // updateShowEdgesSlot next runs, for example on smegChanged.
    imageCanShowEdges_ = std::move(query);
    updateShowEdgesSlot();
}

void TwMainWindow::setPatchCanShowEdges(CanShowEdges query)
{
    patchCanShowEdges_ = std::move(query);
    updateShowEdgesSlot();
}

// The masks come from the argument, while targets and cut-out readiness are read afresh from the
// model, so all three agree before the actions are updated.
void TwMainWindow::statusesPresentChangedSlot(LmStatusSet present)
{
    const GmModel* model = GmModel::instance();
    actionState_.masks = present;
    // Forced edges count as targets too: with no region and one forced edge this is true.
    actionState_.targets = !model->regions().isEmpty() || !model->forcedEdges().isEmpty();
    actionState_.cutoutReady = model->hasSegmentationAndMasks();
    updateActionStates(MaskChange);
}

void TwMainWindow::updateGenerateMaskEnablednessSlot()
{
    actionState_.cutoutReady = GmModel::instance()->hasSegmentationAndMasks();
    updateActionStates(AnalysisChange);
}

void TwMainWindow::updateShowEdgesSlot()
{
    // Without view options there is no box to enable. A query already stored is kept, and
    // createStatusBar runs this slot once the options exist.
    if (!viewOptions_)
        return;
    const GmModel* model = GmModel::instance();
    const GmRegion* patch = model->activeRegion();
    // An active patch decides when it has its own analysis; a patch without one falls back to the
    // image's query. A query that was not set counts as a yes.
    const bool patchDecides = patch && patch->segmentation().ownAnalysis();
    const CanShowEdges& query = patchDecides ? patchCanShowEdges_ : imageCanShowEdges_;
    // Without an image there are no edges to show, whatever the panel says. The View menu's
    // entry follows the box (connected to its check state).
    const bool available = model->sourceImage() && (!query || query());
    viewOptions_->setShowVectorEdgesEnabled(available);
    actionState_.edgesAvailable = available;
    updateActionStates(EdgesChange);
}

void TwMainWindow::activeRegionChangedSlot(GmRegion* patch, GmModel::Permanence)
{
    // The two keys belong to the patch's auto-fill while a patch is active, else to the
    // image's, never to both.
    const QKeySequence keep(tr("Ctrl+Shift+K"));
    const QKeySequence del(tr("Ctrl+Shift+D"));
    const GmModel* model = GmModel::instance();
    // An empty QKeySequence takes a shortcut away. With a patch active, the window's keep action
    // loses Ctrl+Shift+K and the model's keep action gets it; with a null patch it is the other
    // way round.
    setShortcut(autoFillWithKeepAction(), patch ? QKeySequence() : keep);
    setShortcut(autoFillWithDeleteAction(), patch ? QKeySequence() : del);
    setShortcut(model->autoFillKeepAction(), patch ? keep : QKeySequence());
    setShortcut(model->autoFillDeleteAction(), patch ? del : QKeySequence());
}

void TwMainWindow::imageAnalysisHasBegunSlot()
{
    // The brush is switched when no tool or the default tool is current, so a tool picked earlier
    // stays in use. A window without the DeleteLocal brush also keeps its tab as it is.
    const GmTool* current = GmTool::currentTool();
    SelectTool* brush = maskBrush(MaskBrush::DeleteLocal);
    if ((current && current != defaultTool()) || !brush)
        return;
    showWorkspaceTab();
    brush->installSlot();
}

void TwMainWindow::cleanAllSlot()
{
    // The flags are joined into one set, so a single call covers keep, delete and blend. The
    // strength is read at the moment of the command.
    GmModel::clean(LmStatusKeep | LmStatusDelete | LmStatusBlend, BrushingTool::cleanStrength());
}

void TwMainWindow::cleanKeepSlot()
{
    GmModel::clean(LmStatusKeep, BrushingTool::cleanStrength());
}

void TwMainWindow::cleanDeleteSlot()
{
    GmModel::clean(LmStatusDelete, BrushingTool::cleanStrength());
}

void TwMainWindow::cleanComplexSlot()
{
    GmModel::clean(LmStatusBlend, BrushingTool::cleanStrength());
}

void TwMainWindow::cleanLastSelectionSlot()
{
    GmModel::cleanLastSelection(BrushingTool::cleanStrength());
}

void TwMainWindow::generateMaskSlot()
{
    GmModel::instance()->generateMaskSlot();
}

void TwMainWindow::revertSlot()
{
    // Greyed out at once, because revertMask queues the clearing of the mask and may return before
    // it has run.
    setEnabledIfMade(revertAction(), false);
    revertMask();
}

void TwMainWindow::revertAllSlot()
{
    setEnabledIfMade(revertAllAction(), false);
    GmModel* model = GmModel::instance();
    // The sessions on the targets are ended before the targets are deleted, so no session is left
    // working on a deleted one. The mask follows, as in revertSlot.
    model->clearTestRenderRect();
    model->endTargetSessions();
    model->deleteAllTargets();
    setEnabledIfMade(revertAction(), false);
    revertMask();
}

void TwMainWindow::revertMask()
{
    // Shared by both reverts. The command names no region and turns keep, delete and blend back to
    // unassigned; the edges are then switched on again in the view options.
    showWorkspaceTab();
    GmModel* model = GmModel::instance();
    // Queued behind whatever runs, so a stroke still to come is applied and then reverted.
    submitToCommandThread(new LmCmdSelect(model, static_cast<GmRegion*>(nullptr),
                                          LmStatusKeep | LmStatusDelete | LmStatusBlend, LmStatusUnassigned, 0));
    model->revertImage();
    if (viewOptions_)
        viewOptions_->setShowVectorEdges(true);
}

void TwMainWindow::showCutoutTab()
{
    imageView_->selectTabFor(ImageView::Cutout, ImageView::Cutout);
}

void TwMainWindow::showWorkspaceTab()
{
    imageView_->selectTabFor(ImageView::Workspace, ImageView::Workspace);
}
