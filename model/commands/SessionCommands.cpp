/*
 * Begins and ends engine sessions for the image and for patches, keeping the segmentation state's
 * handles in step with the engine. A begun session is stored in that state by complete, once
 * execute has obtained it. Ending goes the other way: prepare takes the handles out first, then
 * execute ends them. The commands also own objects tied to the session, such as a removed shape or
 * a brushing, and delete them when they are done.
 */
#include "model/commands/SessionCommands.h"

#include "io/EngineImageDescriptor.h"
#include "io/TwSourceImage.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"

LmCmdBeginSession::LmCmdBeginSession(GmModel* model, GmSession::SettingsPreservation preservation)
    : LorimatCommand(model, tr("Beginning Session..."))
    , preservation_(preservation)
{
}

QString LmCmdBeginSession::parameters() const
{
    return pointerText(session_);
}

bool LmCmdBeginSession::prepare()
{
    engine_ = model()->engineHandle();
    working_ = model()->workspaceDescriptor();
    segmentation_ = model()->segmentation();
    hasSegmentation_ = segmentation_;
    return true;
}

void LmCmdBeginSession::execute()
{
    if (!hasSegmentation_)
        return;
    session_ = LmBeginSession(engine_, working_.width, working_.height, working_.stride, working_.format,
                              working_.data, nullptr, lorimatProgress, nullptr);
    // The session's own parameters are copied here so that complete can pass them to sessionBegun.
    if (session_)
        params_ = session_->params;
}

void LmCmdBeginSession::complete()
{
    if (!segmentation_ || !session_)
        return;
    segmentation_->setSession(session_);
    model()->sessionBegun(params_, preservation_);
}

LmCmdEndSession::LmCmdEndSession(GmModel* model, SegmentationStuff* segmentation, Shape* shape)
    : LorimatCommand(model, tr("Ending Session..."))
    , segmentation_(segmentation)
    , pixelState_(shape->takePixelState())
{
}

LmCmdEndSession::LmCmdEndSession(GmModel* model, ArrowTarget* target)
    : LorimatCommand(model, tr("Ending Session..."))
    , target_(target)
{
    // A target that is not a region leaves no segmentation state, so prepare answers false and the
    // destructor still frees the target.
    if (GmRegion* region = target->asRegion())
        segmentation_ = &region->segmentation();
}

LmCmdEndSession::LmCmdEndSession(GmModel* model, LmSession* session, LmSession* result, TwSourceImage* first,
                                 TwSourceImage* second)
    : LorimatCommand(model, tr("Ending Session..."))
    , session_(session)
    , result_(result)
    , first_(first)
    , second_(second)
{
}

LmCmdEndSession::~LmCmdEndSession()
{
    deleteOwned();
}

QString LmCmdEndSession::parameters() const
{
    return pointerText(session_) + QStringLiteral(", ") + pointerText(result_);
}

bool LmCmdEndSession::prepare()
{
    // Handles given to the constructor are ended as they are; no segmentation state is consulted.
    if (session_ || result_)
        return true;
    if (!segmentation_)
        return false;
    // The handles leave the analysis state before the engine ends them.
    session_ = segmentation_->setSession(nullptr);
    result_ = segmentation_->setResult(nullptr);
    // A patch that never had a session has nothing to end.
    return session_ || result_;
}

void LmCmdEndSession::execute()
{
    if (session_)
        resultCode_ = LmEndSession(session_, lorimatProgress, nullptr);
    // Both fields may hold the same handle, which must be ended only once.
    if (result_ && result_ != session_)
        resultCode_ = LmEndSession(result_, lorimatProgress, nullptr);
}

void LmCmdEndSession::complete()
{
    throwOnLibraryFault(resultCode_);
    if (first_)
        emit model()->lmUndoStackChanged(0, 0);
    deleteOwned();
}

void LmCmdEndSession::deleteOwned()
{
    // The two images may be one object, so it is deleted once. Clearing the pointers afterwards
    // lets both complete and the destructor call this, the second call deleting only nulls.
    if (second_ != first_)
        delete second_;
    delete first_;
    delete pixelState_;
    delete target_;
    first_ = second_ = nullptr;
    pixelState_ = nullptr;
    target_ = nullptr;
}

LmCmdBeginSubSession::LmCmdBeginSubSession(GmModel* model, GmRegion* region, GmBrushing* brushing)
    : LorimatCommand(model, tr("Beginning Sub-Session..."))
    , region_(region)
    , brushing_(brushing)
{
}

LmCmdBeginSubSession::~LmCmdBeginSubSession()
{
    delete brushing_;
}

QString LmCmdBeginSubSession::parameters() const
{
    return pointerText(subSession_);
}

bool LmCmdBeginSubSession::prepare()
{
    if (!region_)
        return false;
    parent_ = model()->segmentation()->session();
    const QImage* mask = parent_ ? region_->maskImage() : nullptr;
    if (!mask)
        return false;
    mask_ = *mask;
    // The descriptor is built from mask_, the command's own reference to the pixels, so it does
    // not rely on the patch keeping its mask until execute.
    maskRecord_ = engineImageDescriptor(mask_);
    return true;
}

void LmCmdBeginSubSession::execute()
{
    // The third argument is 0 for an ordinary sub-session; LmCmdAnalyseImage passes 1 for one
    // meant for analysis.
    subSession_ = LmBeginSubSession(parent_, &maskRecord_, 0, nullptr, lorimatProgress, nullptr);
}

void LmCmdBeginSubSession::complete()
{
    // A sub-session begun for a patch deleted meanwhile stays with the engine, which frees it
    // when it is finished.
    if (!region_)
        return;
    if (subSession_) {
        region_->segmentation().setSession(subSession_);
        region_->setEngineEdges(subSession_);
        return;
    }
    // A patch cannot work without its sub-session, so on failure it is taken out of the model. The
    // membership test covers a patch that is not, or is no longer, in the model's list.
    region_->segmentation().setSession(nullptr);
    if (model()->containsRegion(region_))
        model()->removeRegion(region_);
}
