/*
 * Changes statuses under a patch, the whole image, a brush stroke or a forced edge. The
 * constructors record the region and the request, and prepare chooses the session to work in and
 * refreshes what may have changed since. In execute the order is copy-in for a patch, undo group,
 * selection, optional Auto complex and merge-back, with result_ carried from step to step so that
 * a failure stops the ones after it. Finally complete reports a missing analysis and refreshes the
 * status.
 */
#include "model/commands/LmCmdSelect.h"

#include "io/EngineImageDescriptor.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/StatusAndTips.h"

#include <QBrush>
#include <QPen>

LmCmdSelect::LmCmdSelect(GmModel* model, GmRegion* region, uint8_t set, int status, int mode)
    : LorimatCommand(model, tr("Making Selection..."))
    , form_(WholeRegion)
    , set_(set)
    , status_(status)
    , mode_(mode)
    , patch_(region != nullptr)
    , needsAnalysis_(mode != 0)
{
    if (region) {
        segmentation_ = &region->segmentation();
        region_ = region->engineShape();
    }
}

LmCmdSelect::LmCmdSelect(GmModel* model, GmBrushing* stroke, uint8_t set, int status, int mode, int strength,
                         int noAutoBlend)
    : LorimatCommand(model, tr("Brushing..."))
    , form_(Stroke)
    , stroke_(stroke)
    , set_(set)
    , status_(status)
    , mode_(mode)
    , noAutoBlend_(noAutoBlend)
    , segmentation_(model->activeSegmentation())
    , patch_(model->activeSegmentation()->owner() != nullptr)
    , needsAnalysis_(mode != 0)
    , strength_(float(strength))
    , blendWidth_(model->activeBlending()->bos_.autoBlueWidthF_)
{
    PixelState* state = stroke->brushing().pixelState();
    // A stroke whose bitmap has not been made yet gets it here, because the next step dereferences
    // the image.
    if (!state->image())
        state->init(stroke->brushing(), QPen(), QBrush());
    // Assigning a QImage shares its pixels, so bitmap_ keeps them alive for the descriptor that
    // region_ points to.
    bitmap_ = *state->image();
    ownRect_ = engineImageDescriptor(bitmap_);
    region_ = &ownRect_;
}

LmCmdSelect::LmCmdSelect(GmModel* model, ForcedEdge* edge)
    : LorimatCommand(model, tr("Creating Forced Edge..."))
    , form_(Edge)
    , edge_(edge)
    , guardedEdge_(edge)
    , set_(LmStatusUnassigned)
    , status_(LmStatusForcedEdge)
    , mode_(0)
    , needsAnalysis_(false)
{
    // An edge without a raster leaves region_ null, and prepare then refuses the command.
    if (const QImage* raster = edge->maskImage()) {
        bitmap_ = *raster;
        ownRect_ = engineImageDescriptor(bitmap_);
        region_ = &ownRect_;
    }
}

LmCmdSelect::~LmCmdSelect()
{
    delete stroke_;
}

bool LmCmdSelect::opensUndoGroup(Form form, uint8_t set, int status)
{
    // A Keep selection that may overwrite Delete opens a group; one that clears the protection
    // bit, with LmStatusProtected as its set, does not.
    return status != set && form != Edge && status != LmStatusProtected && set != LmStatusProtected;
}

QString LmCmdSelect::parameters() const
{
    return pointerText(session_);
}

bool LmCmdSelect::prepare()
{
    // A command made for a model that is no longer the current one is dropped before it reads any
    // of that model's state.
    if (model() != GmModel::instance())
        return false;
    wholeSession_ = model()->segmentation()->session();
    statusImage_ = model()->statusImageHandle();
    // Taken before the selection runs, so runsAutoComplex judges by the statuses the stroke met,
    // not by those it leaves.
    statusesPresent_ = model()->statusArray()->presentStatuses();
    switch (form_) {
    case Stroke: {
        if (!segmentation_)
            return false;
        // Only a segment-following stroke (nonzero mode) needs the patch's own analysis. An exact
        // stroke, mode 0, works in the ordinary session even when the patch has an analysis of its
        // own.
        const bool ownResult = needsAnalysis_ && segmentation_->ownAnalysis();
        if (ownResult && (!segmentation_->result() || !segmentation_->result()->analysed)) {
            StatusAndTips::current().showTipHtml(tr("Use the <b>Apply</b> button to analyze the patch"));
            return false;
        }
        session_ = ownResult ? segmentation_->result() : segmentation_->session();
        break;
    }
    case Edge:
        if (!guardedEdge_ || !region_)
            return false;
        session_ = wholeSession_;
        break;
    case WholeRegion:
        if (patch_) {
            if (!segmentation_)
                return false;
            session_ = segmentation_->session();
            // The patch's mask as it is now: an edit of its shape since the command was made
            // has replaced the one taken then.
            region_ = segmentation_->owner()->engineShape();
        } else {
            session_ = wholeSession_;
            if (session_) {
                // The record carries just the session's rectangle, with a null data pointer, as
                // there is no mask to restrict the selection.
                ownRect_ = {session_->x, session_->y, session_->width, session_->height, 0, 0, nullptr};
                region_ = &ownRect_;
            }
        }
        break;
    }
    return session_ && statusImage_;
}

bool LmCmdSelect::runsAutoComplex() const
{
    if (form_ != Stroke || noAutoBlend_)
        return false;
    // For example, a Keep stroke on an image holding only Keep and Unassigned gets no Blend
    // border, while one on an image that also holds Delete does.
    return (status_ == LmStatusKeep && (statusesPresent_ & LmStatusDelete)) ||
           (status_ == LmStatusDelete && (statusesPresent_ & LmStatusKeep));
}

void LmCmdSelect::execute()
{
    if (patch_) {
        // The patch's sub-session takes the shared statuses first; a failure skips everything.
        result_ = LmSubSessionCopyIn(session_, statusImage_);
        if (result_ != LmOk)
            return;
    }
    // The group is opened ahead of the selection so that the stroke and its Auto complex are
    // undone together. When none is opened, result_ is still LmOk, its starting value, and the
    // selection goes ahead.
    if (opensUndoGroup(form_, set_, status_))
        result_ = LmNewUndoGroup(wholeSession_);
    if (result_ == LmOk)
        result_ = LmSelect(session_, statusImage_, region_, uint8_t(status_), set_, mode_, strength_, lorimatProgress,
                           nullptr);
    if (result_ == LmOk && runsAutoComplex()) {
        const int code = LmAutoComplex(session_, statusImage_, blendWidth_, lorimatProgress, nullptr);
        // Without an analysis anywhere the stroke stays, without its Blend border.
        result_ = (session_->analysed || (wholeSession_ && wholeSession_->analysed)) ? code : LmOk;
    }
    // This also runs when an Auto complex failure was turned into LmOk above; otherwise the stroke
    // would stay in the sub-session and never reach the shared status image.
    if (patch_ && result_ == LmOk)
        result_ = LmSubSessionMergeBack(session_, statusImage_);
}

void LmCmdSelect::complete()
{
    throwOnLibraryFault(result_);
    if (result_ == LmNeedsAnalysis)
        StatusAndTips::current().showTipPlainText(tr("Brushing failed because no segmentation was available. "
                                                     "Apply some Edge Detection options to create a segmentation"));
    if (guardedEdge_)
        guardedEdge_->releaseMaskImage();
    model()->refreshStatus();
}
