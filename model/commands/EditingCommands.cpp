/*
 * Runs status edits on engine sessions as commands with three steps. prepare() collects the
 * handles from the model and returns false when a required one is missing, execute() makes the
 * library calls from the stored members, and complete() brings the model's status up to date.
 * execute() therefore relies on a prepare() that returned true. Commands with several library
 * calls put them in a list that starts with a new undo group and hand it to runUntilFailure().
 */
#include "model/commands/EditingCommands.h"

#include "io/EngineImageDescriptor.h"
#include "model/BlendOpts.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/commands/EngineSteps.h"

namespace {

// The whole of a session's area, without a mask.
LmPlacedImage areaOf(const LmSession& session)
{
    return {session.x, session.y, session.width, session.height, 0, 0, nullptr};
}

} // namespace

// Takes a deep copy of the image, so later changes to the caller's pixels cannot reach the
// command.
LmCmdSetStatus::LmCmdSetStatus(GmModel* model, const QImage& statuses)
    : LorimatCommand(model, tr("Setting Status Image..."))
    , statuses_(statuses.copy())
{
}

bool LmCmdSetStatus::prepare()
{
    session_ = model()->segmentation()->session();
    statusImage_ = model()->statusArray()->statusImageHandle();
    source_ = engineImageDescriptor(statuses_);
    return session_;
}

void LmCmdSetStatus::execute()
{
    result_ = LmSetStatus(session_, statusImage_, &source_, lorimatProgress, nullptr);
}

void LmCmdSetStatus::complete()
{
    // If this throws, the refresh below is skipped.
    throwOnLibraryFault(result_);
    model()->refreshStatus();
}

LmCmdProtect::LmCmdProtect(GmModel* model, GmRegion* region)
    : LorimatCommand(model, tr("Protecting Patch..."))
    , patch_(region)
{
}

bool LmCmdProtect::prepare()
{
    // A command whose model is not the current instance is refused before its patch is touched.
    if (model() != GmModel::instance())
        return false;
    session_ = model()->segmentation()->session();
    statusImage_ = model()->statusImageHandle();
    // Without a patch the mask is null and the return below refuses the command, so execute() does
    // not select without a mask.
    mask_ = patch_ ? patch_->engineShape() : nullptr;
    return session_ && statusImage_ && mask_;
}

void LmCmdProtect::execute()
{
    result_ = LmSelect(session_, statusImage_, mask_, uint8_t(status_), set_, mode_, 0.0f, lorimatProgress, nullptr);
}

void LmCmdProtect::complete()
{
    // The result is not looked at: protection is outside the undo history and needs no message.
    model()->refreshStatus();
}

LmCmdDespeckleSelection::LmCmdDespeckleSelection(GmModel* model, int flags, int strength)
    : LorimatCommand(model, tr("Cleaning..."))
    , flags_(flags)
    , strength_(uint8_t(strength))
{
}

bool LmCmdDespeckleSelection::prepare()
{
    session_ = model()->segmentation()->session();
    statusImage_ = model()->statusImageHandle();
    // areaOf() dereferences the session, hence the check. The area is kept in a member because the
    // select steps pass its address during execute().
    if (session_)
        wholeSession_ = areaOf(*session_);
    return session_;
}

void LmCmdDespeckleSelection::execute()
{
    const EngineStep despeckle = [this] {
        return LmDespeckleSelection(session_, statusImage_, strength_, lorimatProgress, nullptr);
    };
    std::vector<EngineStep> steps{[this] { return LmNewUndoGroup(session_); }};
    // With no flags there is a single despeckle and no select step. Otherwise each status whose
    // bit is set adds a select and a despeckle: with keep and delete set, the list is undo group,
    // select keep, despeckle, select delete, despeckle.
    if (flags_ == 0)
        steps.push_back(despeckle);
    for (const uint8_t status : {LmStatusKeep, LmStatusDelete, LmStatusBlend}) {
        if (!(flags_ & status))
            continue;
        // status is captured by value because the step runs after the loop has ended.
        steps.push_back([this, status] {
            return LmSelect(session_, statusImage_, &wholeSession_, status, status, 0, 0.0f, lorimatProgress, nullptr);
        });
        steps.push_back(despeckle);
    }
    result_ = runUntilFailure(steps);
}

void LmCmdDespeckleSelection::complete()
{
    throwOnLibraryFault(result_);
    model()->refreshStatus();
}

// The width is read from the blending options now, so changing the option later does not affect
// this command. patch_ records that a region was given, which lets prepare() tell a patch fill
// with a null segmentation_ from a fill of the whole session.
LmCmdAutoFill::LmCmdAutoFill(GmModel* model, GmRegion* region, int reference)
    : LorimatCommand(model, tr("Auto-Filling..."))
    , patch_(region != nullptr)
    , reference_(reference)
    , width_(model->blending()->bos_.autoBlueWidthF_)
{
    if (region)
        segmentation_ = &region->segmentation();
}

// Gives the pointer of the session to be filled; both candidates are assigned in prepare(), so the
// text reflects them only after it has run.
QString LmCmdAutoFill::parameters() const
{
    return pointerText(patch_ ? patchSession_ : wholeSession_);
}

bool LmCmdAutoFill::prepare()
{
    wholeSession_ = model()->segmentation()->session();
    statusImage_ = model()->statusImageHandle();
    if (patch_) {
        if (!segmentation_)
            return false;
        // The segmentation's result session is preferred; its own session serves only while there
        // is no result.
        patchSession_ = segmentation_->result() ? segmentation_->result() : segmentation_->session();
    }
    // The whole session is required for a patch too, because the undo group is opened on it.
    return wholeSession_ && (!patch_ || patchSession_);
}

void LmCmdAutoFill::execute()
{
    LmSession* filled = patch_ ? patchSession_ : wholeSession_;
    // For a patch the list becomes undo group, copy in, fill, merge back; for the whole session it
    // is just undo group and fill.
    std::vector<EngineStep> steps{[this] { return LmNewUndoGroup(wholeSession_); }};
    // A patch's sub-session takes the shared statuses first and gives them back after.
    if (patch_)
        steps.push_back([this] { return LmSubSessionCopyIn(patchSession_, statusImage_); });
    steps.push_back([this, filled] {
        return LmAutoFill(filled, statusImage_, nullptr, uint8_t(reference_), width_, lorimatProgress, nullptr);
    });
    if (patch_)
        steps.push_back([this] { return LmSubSessionMergeBack(patchSession_, statusImage_); });
    result_ = runUntilFailure(steps);
}

void LmCmdAutoFill::complete()
{
    throwOnLibraryFault(result_);
    model()->refreshStatus();
}
