// The document as one project tree and back.
#include "model/GmModel.h"

#include "io/ProjectFile.h"
#include "io/TwSourceImage.h"
#include "model/ArrowTarget.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LaunchMode.h"
#include "model/SegmentationStuff.h"

#include <QPainterPath>

namespace {

bool isDivisor(int value)
{
    return value == 1 || value == 2 || value == 4 || value == 8;
}

// The types a tree streams beyond Qt's own, registered once so that trees read by any
// program (tests and fuzzing included) need no start-up of their own.
void registerTreeTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<QPainterPath>("QPainterPath");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QVariant GmModel::toVariant() const
{
    if (!sourceImage_ || !outputImage_)
        return {};
    QVariantMap tree = toVariantWithoutImages();
    if (!twAddProjectImages(tree, *sourceImage_, *outputImage_))
        return {};
    return tree;
}

QVariantMap GmModel::toVariantWithoutImages() const
{
    registerTreeTypes();
    QVariantMap tree;
    // The snapshot of the statuses taken after the last command: the engine's own buffer may
    // be written by a command running now.
    const QImage* statuses = statusImage() ? statusOverlay() : nullptr;
    tree.insert(TwProjectTree::statusImage, statuses ? *statuses : QImage());
    tree.insert(TwProjectTree::analysis, segmentation_->toVariant());
    tree.insert(TwProjectTree::blending, blending_->toVariant());
    tree.insert(TwProjectTree::resolution, resolution_);
    QVariantList targets;
    for (const GmRegion* region : regions_)
        targets.append(region->toVariant());
    for (const ForcedEdge* edge : forcedEdges_)
        targets.append(edge->toVariant());
    tree.insert(TwProjectTree::targets, targets);
    return tree;
}

void GmModel::fromVariant(const QVariant& tree, std::unique_ptr<TwSourceImage> decodedSource,
                          std::unique_ptr<TwSourceImage> decodedOutput)
{
    registerTreeTypes();
    const QVariantMap map = tree.toMap();

    // A divisor of 0 or any other value must never reach the image reduction: the current
    // one stays.
    const int old = resolution_;
    bool isNumber = false;
    const int stored = map.value(TwProjectTree::resolution).toInt(&isNumber);
    if (isNumber && isDivisor(stored))
        resolution_ = stored;
    if (resolution_ != old)
        emit resolutionChanged(old, resolution_);

    std::unique_ptr<TwSourceImage> source;
    std::unique_ptr<TwSourceImage> output;
    if (isStandAloneRun() && !sourceImage_) {
        source = decodedSource ? std::move(decodedSource)
                               : std::make_unique<TwSourceImage>(map.value(TwProjectTree::sourceImage).toMap());
        output = decodedOutput ? std::move(decodedOutput)
                               : std::make_unique<TwSourceImage>(map.value(TwProjectTree::outputImage).toMap());
        // An output that does not fit the source is made afresh from the source.
        if (!output->isValid() || output->displayImage().size() != source->displayImage().size())
            output.reset();
    }

    const TwSourceImage* imageInUse = sourceImage_ ? sourceImage_ : source.get();
    if (imageInUse && imageInUse->isValid())
        statusArray_->restoreStatuses(twStatusesFittingImage(map.value(TwProjectTree::statusImage),
                                                             imageInUse->displayImage().size(), resolution_,
                                                             QStringLiteral("GmModel::fromVariant")));

    delete segmentation_;
    segmentation_ = new SegmentationStuff(map.value(TwProjectTree::analysis), nullptr);
    delete blending_;
    blending_ = new BlendingStuff(map.value(TwProjectTree::blending));

    const QVariantList targets = map.value(TwProjectTree::targets).toList();
    for (const QVariant& stored : targets) {
        ArrowTarget* target = ArrowTarget::fromVariant(stored);
        if (!target)
            continue;
        if (GmRegion* region = target->asRegion())
            appendRegion(region);
        else if (ForcedEdge* edge = target->asForcedEdge())
            addForcedEdge(edge);
        else
            delete target;
    }
    activeRegion_ = nullptr;
    activeForcedEdge_ = nullptr;

    if (setImage(GmSession::PreserveSettings, source.get(), output.get())) {
        source.release(); // the model's now
        output.release();
    }
}
