/*
 * Runs edge detection in an analysis session and rebuilds the vector edges from it. The prepare
 * step reuses the result session if there is one, or else gathers the parent session and mask for
 * a new one, which execute begins before analysing. The complete step then gives a new session to
 * the segmentation state.
 */
#include "model/commands/LmCmdAnalyseImage.h"

#include "io/EngineImageDescriptor.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/commands/SessionCommands.h"

LmCmdAnalyseImage::LmCmdAnalyseImage(GmModel* model, GmRegion* region, SegmentationStuff* segmentation)
    : LorimatCommand(model, region ? tr("Finding Edges in Patch...") : tr("Finding Edges in Image..."))
    , region_(region)
    , segmentation_(segmentation)
    , params_(segmentation->options().toEngineParameters())
{
}

QString LmCmdAnalyseImage::parameters() const
{
    return pointerText(session_);
}

bool LmCmdAnalyseImage::prepare()
{
    if (!segmentation_)
        return false;
    session_ = segmentation_->result();
    if (session_) {
        segmentation_->clearVectorEdges();
        return true;
    }
    parent_ = model()->segmentation()->session();
    const QImage* mask = parent_ && region_ ? region_->maskImage() : nullptr;
    if (!mask)
        return false;
    mask_ = *mask;
    maskRecord_ = engineImageDescriptor(mask_);
    segmentation_->clearVectorEdges();
    return true;
}

void LmCmdAnalyseImage::execute()
{
    if (!session_) {
        // If no sub-session can be begun, result_ stays LmNothingDone, and complete restores the
        // saved option values.
        begun_ = LmBeginSubSession(parent_, &maskRecord_, 1, nullptr, lorimatProgress, nullptr);
        session_ = begun_;
        qWarning("LmBeginSubSession (for analysis) finished (%p)", static_cast<void*>(begun_));
        if (!begun_)
            return;
    }
    result_ = LmSetAnalysisParams(session_, params_);
    if (result_ == LmOk)
        result_ = LmAnalyseImage(session_, lorimatProgress, nullptr);
}

void LmCmdAnalyseImage::complete()
{
    throwOnLibraryFault(result_);
    // A new sub-session is stored even when its analysis failed, so a later run can take it from
    // result() instead of beginning another. If the segmentation state has gone, nothing else
    // holds the handle, so a command to end it is queued.
    if (begun_) {
        if (!segmentation_)
            submitToCommandThread(new LmCmdEndSession(model(), begun_, nullptr, nullptr, nullptr));
        else
            segmentation_->setResult(begun_);
    }
    if (!segmentation_)
        return;
    if (result_ == LmOk && segmentation_->result()) {
        emit model()->smegChanged();
        segmentation_->rebuildVectorEdges();
        return;
    }
    for (GmValueB* value : segmentation_->options().values)
        value->restoreSaved();
}
