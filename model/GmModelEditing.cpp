// The document's editing operations: which patch or forced edge is active, adding and removing
// them, the patch actions, and the patch and mask commands of the menus.
#include "model/GmModel.h"

#include "io/TwSourceImage.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/commands/EditingCommands.h"
#include "model/commands/LmCmdAnalyseImage.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "model/commands/LmCmdSelect.h"

#include <QAction>
#include <QKeySequence>

namespace {

// A negative size marks the absence of a target. QRectF's own default of 0 by 0 would not do,
// since a target whose bounds have no area still counts as present in isAbsent.
constexpr QRectF kAbsent(0, 0, -1, -1);
constexpr int kClassBits = 0x0f;

bool isAbsent(const QRectF& bounds)
{
    return bounds.width() < 0 || bounds.height() < 0;
}

bool hasArea(const QRectF& bounds)
{
    return bounds.width() > 0 && bounds.height() > 0;
}

// Null gives kAbsent, so callers can pass the old or new target without testing it first.
QRectF boundsOf(ArrowTarget* target)
{
    return target ? target->shape()->boundingRect() : kAbsent;
}

bool isAnalysed(const SegmentationStuff& segmentation)
{
    return segmentation.result() && segmentation.result()->analysed;
}

} // namespace

// Repaints where a handle-bearing target was and where it is now. Overlapping bounds go out as one
// rectangle: (0,0) 10 by 10 and (5,5) 10 by 10 give (0,0) 15 by 15. Bounds that do not overlap go
// out separately, so the space between them is not repainted.
void GmModel::repaintTargetChange(const QRectF& old, const QRectF& now)
{
    const auto repaint = [this](const QRectF& rect) { emit rectDirty(ImageRectF(rect), DirtyHandles); };
    if (isAbsent(old) && isAbsent(now))
        return;
    if (isAbsent(old)) {
        repaint(now);
    } else if (isAbsent(now)) {
        repaint(old);
    } else if (old.intersects(now)) {
        repaint(old.united(now));
    } else {
        repaint(old);
        repaint(now);
    }
}

// Null disables all of these actions and unchecks the protect action. A protected patch can still
// be deleted or unprotected, but erasing its mask and filling it stay disabled.
void GmModel::setPatchActions(GmRegion* region)
{
    const bool editable = region && !region->isProtected();
    deletePatchAction_->setEnabled(region);
    eraseMaskInPatchAction_->setEnabled(editable);
    protectPatchAction_->setEnabled(region);
    protectPatchAction_->setChecked(region && region->isProtected());
    autoFillKeepAction_->setEnabled(editable);
    autoFillDeleteAction_->setEnabled(editable);
    previewCutoutAction_->setEnabled(region && region->canPreviewCutout());
}

// Returns the patch that was active before. Choosing the active patch again only repeats the
// signal, so that listeners learn of a new permanence; list order, actions and shortcuts stay as
// they are.
GmRegion* GmModel::setActiveRegion(GmRegion* region, Permanence permanence)
{
    GmRegion* const old = activeRegion_;
    if (region == old) {
        if (region)
            emit activeRegionChanged(region, permanence);
        return old;
    }
    if (region) {
        // The active patch is always last.
        const qsizetype index = regions_.indexOf(region);
        // A patch that is not listed gives -1 and becomes active without entering the list. The
        // swap also moves the patch that was last: activating A in A, B, C leaves C, B, A.
        if (index >= 0)
            regions_.swapItemsAt(index, regions_.size() - 1);
    }
    activeRegion_ = region;
    emit activeRegionChanged(region, permanence);
    setPatchActions(region);
    if (region) {
        // Delete belongs to one action at a time, because Qt treats a key shared by two enabled
        // actions as ambiguous and triggers neither. The other action therefore gives it up first.
        deleteForcedEdgeAction_->setShortcut(QKeySequence());
        deletePatchAction_->setShortcut(QKeySequence(tr("Delete")));
    }
    // Between a patch and none the object edges shown change from the patch's to the image's.
    GmRegion* const concerned = region ? region : old;
    // The pointer is not null here: region and old differ, so at least one of them is set. A
    // switch from one patch to another skips this repaint of the whole image.
    if ((!old || !region) && showsObjectEdges_ && isAnalysed(concerned->segmentation()) &&
        isAnalysed(*segmentation_) && sourceImage_)
        emit rectDirty(wholeImageRect(*sourceImage_), DirtyExact, PatchPreviewCurrent);
    repaintTargetChange(boundsOf(old), boundsOf(region));
    return old;
}

// Works without a signal and leaves the active patch alone. Passing null does not touch the
// shortcuts, so GmRegion::activate can hand Delete to the patch first and clear the edge
// afterwards.
void GmModel::setActiveForcedEdge(ForcedEdge* edge)
{
    if (edge == activeForcedEdge_)
        return;
    const QRectF old = boundsOf(activeForcedEdge_);
    activeForcedEdge_ = edge;
    deleteForcedEdgeAction_->setEnabled(edge);
    repaintTargetChange(old, boundsOf(edge));
    if (edge) {
        deletePatchAction_->setShortcut(QKeySequence());
        deleteForcedEdgeAction_->setShortcut(QKeySequence(tr("Delete")));
    }
}

void GmModel::addRegion(GmRegion* region)
{
    instance()->appendRegion(region);
}

bool GmModel::containsRegion(GmRegion* region) const
{
    return regions_.contains(region);
}

// Takes the patch out of the document and hands it over for deletion. A patch that is not listed
// is ignored, so a repeated call does nothing.
void GmModel::removeRegion(GmRegion* region)
{
    if (!regions_.contains(region))
        return;
    // Sent while the patch is still listed and alive, so listeners can still read it.
    emit regionRemoved(region);
    if (region->segmentation().analysisRunning() && LorimatThread::instance())
        LorimatThread::instance()->cancelCommand(region->segmentation().runningAnalysis());
    regions_.removeOne(region);
    // Must come before endInEngine, since setActiveRegion still reads the old patch's segmentation
    // and bounds.
    if (region == activeRegion_)
        setActiveRegion(nullptr, Permanent);
    const QRectF bounds = boundsOf(region);
    if (hasArea(bounds))
        emit rectDirty(ImageRectF(bounds), DirtyHandles);
    // The end-session command deletes the patch and may run at once on an idle queue, so nothing
    // after this call may use it.
    region->endInEngine(region);
}

void GmModel::removeForcedEdge(ForcedEdge* edge)
{
    if (!forcedEdges_.removeOne(edge))
        return;
    if (edge == activeForcedEdge_) {
        activeForcedEdge_ = nullptr;
        deleteForcedEdgeAction_->setEnabled(false);
        // The bounds come from the edge's shape, so this has to precede the delete below.
        repaintTargetChange(boundsOf(edge), kAbsent);
    }
    delete edge;
}

void GmModel::endTargetSessions()
{
    // A copy is walked because removeRegion shortens regions_ during the loop.
    QList<ArrowTarget*> targets(regions_.cbegin(), regions_.cend());
    targets.append(QList<ArrowTarget*>(forcedEdges_.cbegin(), forcedEdges_.cend()));
    for (ArrowTarget* target : std::as_const(targets)) {
        if (GmRegion* region = target->asRegion())
            region->endInEngine(nullptr);
        else if (ForcedEdge* edge = target->asForcedEdge())
            edge->endInEngine(nullptr);
        // A brushed patch cannot be begun again from its stroke: it goes.
        if (target->isBrushRegion())
            removeRegion(target->asRegion());
    }
}

void GmModel::deleteAllTargets()
{
    // Each pass removes the first entry, so the loop ends when the list is empty; no iterator is
    // held across the changes.
    while (!regions_.isEmpty())
        removeRegion(regions_.first());
    while (!forcedEdges_.isEmpty())
        removeForcedEdge(forcedEdges_.first());
}

void GmModel::deleteActiveRegionSlot()
{
    if (activeRegion_)
        removeRegion(activeRegion_);
}

void GmModel::deleteActiveForcedEdgeSlot()
{
    if (!activeForcedEdge_)
        return;
    removeForcedEdge(activeForcedEdge_);
    // Reapplying is left to this slot, so deleteAllTargets does not repeat it for each edge it
    // removes.
    ForcedEdge::reapplyAll();
}

void GmModel::clearMaskInActiveRegionSlot()
{
    // Without a patch the selection would erase the whole image's mask.
    if (!activeRegion_)
        return;
    emit workspaceTabWanted();
    // The first statuses are the ones to replace, and the next is what they become. The protected
    // status is not among them.
    submitToCommandThread(
        new LmCmdSelect(this, activeRegion_, LmStatusKeep | LmStatusDelete | LmStatusBlend, LmStatusUnassigned, 0));
}

void GmModel::protectActiveRegionSlot()
{
    if (!activeRegion_)
        return;
    activeRegion_->setProtected(!activeRegion_->isProtected());
    // setProtected may have been answered by a slot that changed the active patch.
    setPatchActions(activeRegion_);
}

void GmModel::autoFillImageSlot()
{
    // A null patch stands for the whole image, and 0 is passed where the other fills name a
    // reference class.
    submitToCommandThread(new LmCmdAutoFill(this, nullptr, 0));
}

// The reference is the class already laid down; the unassigned pixels take the other one.
void GmModel::autoFillImageWithKeepSlot()
{
    submitToCommandThread(new LmCmdAutoFill(this, nullptr, LmStatusDelete));
}

void GmModel::autoFillImageWithDeleteSlot()
{
    submitToCommandThread(new LmCmdAutoFill(this, nullptr, LmStatusKeep));
}

// Without a patch the fill would change the whole image, which these patch actions never do.
void GmModel::autoFillWithKeepSlot()
{
    if (activeRegion_)
        submitToCommandThread(new LmCmdAutoFill(this, activeRegion_, LmStatusDelete));
}

void GmModel::autoFillWithDeleteSlot()
{
    if (activeRegion_)
        submitToCommandThread(new LmCmdAutoFill(this, activeRegion_, LmStatusKeep));
}

void GmModel::testRenderActiveRegionSlot()
{
    if (activeRegion_ && activeRegion_->canPreviewCutout())
        activeRegion_->previewCutout();
}

void GmModel::generateMaskSlot()
{
    emit cutoutTabWanted();
    submitToCommandThread(new LmCmdGenerateMask(this));
}

void GmModel::clean(int flags, int strength)
{
    // Only the class bits choose what is cleaned: a status read under the clean tool may carry
    // the protection or forced-edge bit.
    submitToCommandThread(new LmCmdDespeckleSelection(instance(), flags & kClassBits, strength));
}

void GmModel::cleanLastSelection(int strength)
{
    clean(0, strength);
}

// Clears protection over the whole image, then queues it again for each listed patch whose flag is
// set. Clearing only one patch's area would also strip pixels it shares with another protected
// patch. The flags are read during this call, so callers must set them beforehand.
void GmModel::rebuildProtection()
{
    GmModel* model = instance();
    submitToCommandThread(new LmCmdSelect(model, nullptr, LmStatusProtected, LmStatusUnassigned, 0));
    for (GmRegion* region : std::as_const(model->regions_)) {
        if (region->isProtected())
            region->submitProtect();
    }
}

void GmModel::revertImage()
{
    // Without both images nothing is copied, no signal is sent and the patches keep their
    // snapshots.
    if (!sourceImage_ || !outputImage_)
        return;
    outputImage_->copyPixelsFrom(*sourceImage_);
    emit outputImageChanged();
    for (GmRegion* region : std::as_const(regions_))
        region->shape()->pixelState()->clear();
}

// Takes the pointer by reference so that the caller's member becomes null or the new band. Only
// the old band's area is reported dirty, and its bounds must be read before the delete; a null
// rect just removes the band.
void GmModel::replaceRubberBand(Rectangle*& band, const ImageRectF* rect)
{
    if (band) {
        const QRectF bounds = band->boundingRect();
        if (hasArea(bounds))
            emit rectDirty(ImageRectF(bounds), DirtyOutline);
        delete band;
        band = nullptr;
    }
    if (rect)
        band = new Rectangle(QRectF(*rect));
}

void GmModel::setTestRenderRect(const ImageRectF& rect)
{
    replaceRubberBand(testRenderRect_, &rect);
}

void GmModel::clearTestRenderRect()
{
    replaceRubberBand(testRenderRect_, nullptr);
}

void GmModel::setZoomRect(const ImageRectF& rect)
{
    replaceRubberBand(zoomRect_, &rect);
}

void GmModel::clearZoomRect()
{
    replaceRubberBand(zoomRect_, nullptr);
}
