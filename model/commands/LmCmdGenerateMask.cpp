/*
 * Computes the cut-out into the model's output image, for the whole image, a rectangle or one
 * patch's preview. The constructors fix the kind of run and the image descriptors, prepare turns
 * forced edges and patches into engine records backed by the command's own copies, and execute
 * passes them all in one engine call. Afterwards complete announces the changed output and updates
 * the mark that tells whether the whole cut-out is current.
 */
#include "model/commands/LmCmdGenerateMask.h"

#include "io/EngineImageDescriptor.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"

#include <algorithm>

std::atomic<int> cutoutChangeMark{0};

namespace {

// A copy of a patch's mask that the command keeps for the engine, at the mask's position.
QImage maskCopy(const QImage* mask)
{
    // A patch without a mask gets a null image, so masks_ and regions_ still match index for
    // index.
    if (!mask)
        return {};
    QImage copy = mask->copy();
    copy.setOffset(mask->offset());
    return copy;
}

} // namespace

LmCmdGenerateMask::LmCmdGenerateMask(GmModel* model, GmRegion* patch, bool preview)
    : LorimatCommand(model, tr("Creating Cut-out..."))
    , patch_(patch)
    , preview_(preview)
    , session_(model->segmentation()->session())
    , output_(model->outputDescriptor())
    , source_(model->sourceDescriptor())
    , statusImage_(model->statusImageHandle())
    , blendWidth_(model->blending()->bos_.autoBlueWidthF_)
    , blendRatio_(model->blending()->bos_.blendRatioF_)
{
}

LmCmdGenerateMask::LmCmdGenerateMask(GmModel* model, std::optional<QRectF> rectangle)
    : LmCmdGenerateMask(model, nullptr, false)
{
    if (!rectangle) {
        wholeImage_ = true;
        return;
    }
    // Position and size are rounded separately: x 10.4 with width 20.4 becomes 10 and 20, so the
    // right edge lands on 30, not 31.
    area_.x = qRound(rectangle->x());
    area_.y = qRound(rectangle->y());
    area_.width = qRound(rectangle->width());
    area_.height = qRound(rectangle->height());
}

LmCmdGenerateMask::LmCmdGenerateMask(GmModel* model, GmRegion* patch)
    : LmCmdGenerateMask(model, patch, true)
{
}

bool LmCmdGenerateMask::prepare()
{
    if (!model()->hasSegmentationAndMasks())
        return false;
    if (preview_ && patch_) {
        previewMask_ = maskCopy(patch_->maskImage());
        area_ = engineImageDescriptor(previewMask_);
    }

    const QList<ForcedEdge*>& forcedEdges = model()->forcedEdges();
    vertices_.resize(forcedEdges.size());
    edges_.assign(forcedEdges.size(), LmForcedEdge{});
    for (qsizetype i = 0; i < forcedEdges.size(); ++i) {
        const LmForcedEdge& record = *forcedEdges[i]->engineEdge();
        // Each point takes two floats, so a count of 3 copies 6. A negative count copies none.
        vertices_[i].assign(record.points, record.points + 2 * std::max(record.count, 0));
        // The record points into vertices_[i], which must not be resized until the engine has
        // finished with it.
        edges_[i] = {vertices_[i].data(), record.count, record.width};
    }

    const QList<GmRegion*>& patches = model()->regions();
    masks_.resize(patches.size());
    regions_.assign(patches.size(), LmRegionOptions{});
    for (qsizetype i = 0; i < patches.size(); ++i) {
        masks_[i] = maskCopy(patches[i]->maskImage());
        // The descriptor is made from the copy in masks_, not from the patch's own mask. The last
        // argument is true just for the patch being previewed.
        regions_[i] = patches[i]->blending().bos_.toRegionOptions(engineImageDescriptor(masks_[i]), patches[i] == patch_);
    }
    for (GmRegion* patch : patches)
        model()->statusArray()->markValidPreview(patch);

    if (!session_)
        return false;
    // A preview whose patch has gone is refused: its area_ is still all zero, which execute would
    // pass on as no area at all.
    return !preview_ || patch_;
}

void LmCmdGenerateMask::execute()
{
    cutoutChangeMark = 1;
    // An area with zero width and height is passed as null, which is how a whole-image run is
    // asked for.
    result_ = LmGenerateMask(session_, (area_.width || area_.height) ? &area_ : nullptr, output_.width, output_.height,
                             output_.stride, output_.format, output_.data, source_.width, source_.height,
                             source_.stride, source_.format, source_.data, statusImage_, edges_.data(),
                             int32_t(edges_.size()), blendWidth_, blendRatio_, regions_.data(),
                             int32_t(regions_.size()), lorimatProgress, nullptr);
}

void LmCmdGenerateMask::complete()
{
    throwOnLibraryFault(result_);
    model()->signalDirtyOutputImageSlot();
    // A rectangle or a preview leaves the mark at 1 even when it succeeds, since the rest of the
    // output may be out of date.
    if (result_ == LmOk && wholeImage_)
        cutoutChangeMark = LorimatThread::instance() ? LorimatThread::instance()->changeCount() : 0;
    // A successful preview records the statuses and options under its patch, which the next
    // cut-out's prepare compares with.
    if (result_ == LmOk && preview_ && patch_ && model()->statusImage())
        PixelState::capture(*model(), *patch_);
    model()->refreshStatus();
}

void LmCmdGenerateMask::refreshOutputTab()
{
    model()->signalDirtyOutputImageSlot();
}
