/*
 * Keeps the one document object alive, answers queries about its images and mask statuses, and
 * turns changes into repaint signals. The constructor registers the object before building its
 * members, so code they run can already reach it through instance(). Pixel queries refresh the
 * source's display image first and build the working image on demand, so even const calls can do
 * real work. Mask changes go through the status array, and the signals follow once the new state
 * is in place. The coordinate conversions depend on the divisor of the current instance.
 */
#include "model/GmModel.h"

#include "io/TwSourceImage.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/commands/UndoCommands.h"

#include <QAction>
#include <QIcon>

#include <cmath>

namespace {

GmModel* theInstance = nullptr;

// At process exit the model goes if the application object did not delete it.
struct ModelReaper {
    // The destructor of a model deleted elsewhere clears theInstance, so this then deletes null,
    // which does nothing.
    ~ModelReaper() { GmModel::destroyInstance(); }
} reaper;

// The descriptor borrows the view's pixel pointer, so it must not outlive those pixels.
LmImage describe(const TwPixelView& view, int format)
{
    if (view.isNull())
        return {};
    return {view.width, view.height, view.bytesPerRow, format, view.pixels};
}

// The full-resolution pixels of an image after its display refresh, as the engine takes them.
LmImage fullResolutionDescriptor(TwSourceImage* image)
{
    if (!image)
        return {};
    // The refresh comes before any view is taken, so the descriptor points at the pixels as they
    // stand after it.
    image->refreshDisplay();
    switch (image->kind()) {
    case TwSourceImage::QtImage:
    case TwSourceImage::Buffer8:
        return describe(image->view8(), LmFormatRgba8);
    case TwSourceImage::Master16:
        if (image->layout() == LmFormatRgba16 || image->layout() == LmFormatRgba16Half)
            return describe(image->view16(), image->layout());
        return {};
    }
    return {};
}

// The source's working image, built when it does not exist yet.
const QImage* workingImageOf(TwSourceImage* source, int resolution)
{
    // The divisor counts only when the working image is missing; an existing one is returned as it
    // is. The returned pointer refers to an image held by the source and must not be kept beyond
    // it.
    source->refreshDisplay();
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(resolution);
    return &source->workspaceImage();
}

QImage* nullForNullImage(QImage& image)
{
    return image.isNull() ? nullptr : &image;
}

} // namespace

// A nested call during construction gets the partly built model, because the constructor has
// already set theInstance; otherwise it would start a second one.
GmModel* GmModel::instance()
{
    if (!theInstance)
        theInstance = new GmModel;
    return theInstance;
}

void GmModel::destroyInstance()
{
    delete theInstance;
    theInstance = nullptr;
}

GmModel::GmModel()
{
    // The instance is registered before the members are made: they reach it while they are
    // built (the status array asks for a repaint, the analysis state copies options).
    theInstance = this;
    // Registration lets values of these types travel in queued signal arguments.
    qRegisterMetaType<SegmentationStuff>("SegmentationStuff");
    qRegisterMetaType<ImagePointF>();
    qRegisterMetaType<ImageRectF>();
    qRegisterMetaType<GmSession::SettingsPreservation>();
    qRegisterMetaType<const TwSourceImage*>();
    // After every command that changes the undo stack the thread reads the counts in place.
    LorimatThread::setUndoCountQueryFactory(
        [](GmModel* model) -> LorimatCommand* { return model ? new LmCmdNumAvailableUndoRedo(model) : nullptr; });
    // The order decides what code reached from these constructors can see: the status array finds
    // both settings objects in place, while statusArray_ itself is null until its constructor
    // returns.
    segmentation_ = new SegmentationStuff;
    blending_ = new BlendingStuff;
    statusArray_ = new GmStatusArray(this);
    createPatchActions();
}

GmModel::~GmModel()
{
    delete segmentation_;
    delete blending_;
    delete statusArray_;
    delete testRenderRect_;
    delete zoomRect_;
    // Cleared last, so a member's destructor that calls instance() gets this model and does not
    // make a new one. The actions are children of the model, and QObject deletes them after this
    // body.
    if (theInstance == this)
        theInstance = nullptr;
}

void GmModel::createPatchActions()
{
    const auto make = [this](const QString& text, void (GmModel::*slot)()) {
        auto* action = new QAction(text, this);
        // No patch or forced edge is active at this point, so each action starts disabled.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    deletePatchAction_ = make(tr("Delete Patch"), &GmModel::deleteActiveRegionSlot);
    deleteForcedEdgeAction_ = make(tr("Delete Forced Edge"), &GmModel::deleteActiveForcedEdgeSlot);
    eraseMaskInPatchAction_ = make(tr("Erase Mask in Patch"), &GmModel::clearMaskInActiveRegionSlot);
    protectPatchAction_ = make(tr("Protect Patch"), &GmModel::protectActiveRegionSlot);
    // A checkable action flips its check state before it emits triggered, so the slot runs with
    // the new state already set.
    protectPatchAction_->setCheckable(true);
    autoFillKeepAction_ = make(tr("Auto-Fill Patch with &Keep"), &GmModel::autoFillWithKeepSlot);
    autoFillDeleteAction_ = make(tr("Auto-Fill Patch with &Delete"), &GmModel::autoFillWithDeleteSlot);
    previewCutoutAction_ = make(tr("Preview Cut-out in Patch"), &GmModel::testRenderActiveRegionSlot);
    previewCutoutAction_->setIcon(QIcon(QStringLiteral(":images/tool_mark_preview.png")));
}

void GmModel::appendRegion(GmRegion* region)
{
    regions_.append(region);
}

void GmModel::addForcedEdge(ForcedEdge* edge)
{
    forcedEdges_.append(edge);
}

void GmModel::addBrushing(GmBrushing* brushing)
{
    brushings_.append(brushing);
}

void GmModel::removeBrushing(GmBrushing* brushing)
{
    brushings_.removeOne(brushing);
}

QPointF GmModel::toWorkspacePoint(const ImagePointF& point)
{
    // Nothing is rounded: with divisor 4, image point (10, 6) becomes (2.5, 1.5).
    const double inverse = 1.0 / instance()->resolution_;
    return {point.x() * inverse, point.y() * inverse};
}

ImagePointF GmModel::toImagePoint(const QPointF& point)
{
    const double r = instance()->resolution_;
    return {point.x() * r, point.y() * r};
}

QRectF GmModel::toWorkspaceRect(const ImageRectF& rect)
{
    const double r = instance()->resolution_;
    const double left = rect.x() / r;
    const double top = rect.y() / r;
    // With divisor 4, x 10 and width 6 give edges 2.5 and 4, hence a width of 1.5.
    return {left, top, (rect.x() + rect.width()) / r - left, (rect.y() + rect.height()) / r - top};
}

ImageRectF GmModel::toImageRect(const QRectF& rect)
{
    const double r = instance()->resolution_;
    const double left = rect.x() * r;
    const double top = rect.y() * r;
    return {left, top, (rect.x() + rect.width()) * r - left, (rect.y() + rect.height()) * r - top};
}

LmImage GmModel::workspaceDescriptor() const
{
    if (!sourceImage_)
        return {};
    // Called only for its effect: the working image must exist before its view is taken.
    workingImageOf(sourceImage_, resolution_);
    return describe(sourceImage_->workspaceView(), LmFormatRgba8);
}

LmImage GmModel::sourceDescriptor() const
{
    return fullResolutionDescriptor(sourceImage_);
}

LmImage GmModel::outputDescriptor() const
{
    return fullResolutionDescriptor(outputImage_);
}

ArrowTarget* GmModel::activeTarget() const
{
    // Both targets can be set at once, since activating a forced edge leaves the active patch
    // alone; the patch wins then.
    if (activeRegion_)
        return activeRegion_;
    return activeForcedEdge_;
}

BlendingStuff* GmModel::activeBlending() const
{
    return activeRegion_ ? &activeRegion_->blending() : blending_;
}

SegmentationStuff* GmModel::activeSegmentation() const
{
    return activeRegion_ ? &activeRegion_->segmentation() : segmentation_;
}

LmImage* GmModel::statusImageHandle() const
{
    return statusArray_->statusImageHandle();
}

QImage* GmModel::statusImage() const
{
    return nullForNullImage(statusArray_->statusImage());
}

QImage* GmModel::statusOverlay() const
{
    return nullForNullImage(statusArray_->overlay());
}

QImage* GmModel::highlightOverlay() const
{
    // Tested because a repaint asked for while the status array is being built can arrive before
    // statusArray_ is assigned.
    return statusArray_ ? nullForNullImage(statusArray_->highlightImage()) : nullptr;
}

QImage GmModel::outputQImage() const
{
    outputImage_->refreshDisplay();
    return outputImage_->displayImage();
}

bool GmModel::hasMask() const
{
    // Blend counts here but not in hasSegmentationAndMasks(), so a mask of Blend alone is a mask
    // yet allows no whole-image cut-out.
    return statusArray_->presentStatuses() & (LmStatusKeep | LmStatusDelete | LmStatusBlend);
}

bool GmModel::hasSegmentationAndMasks() const
{
    const LmSession* result = segmentation_->result();
    const bool analysed = (result && result->analysed) || segmentation_->analysisRunning();
    return analysed && (statusArray_->presentStatuses() & (LmStatusKeep | LmStatusDelete));
}

const QImage* GmModel::workingImage() const
{
    return sourceImage_ ? workingImageOf(sourceImage_, resolution_) : nullptr;
}

QColor GmModel::pixelAt(const ImagePointF& point) const
{
    if (!sourceImage_)
        return Qt::black;
    const QImage* working = workingImageOf(sourceImage_, resolution_);
    const QPointF workspace = toWorkspacePoint(point);
    // Flooring keeps points just left of or above the image outside: with divisor 2, image x -1
    // gives -0.5 and then -1, which the guard rejects, where truncation would give column 0.
    const double x = std::floor(workspace.x());
    const double y = std::floor(workspace.y());
    // Guard: a point beside the image (a Color Sampler click on the border) reads nothing outside it.
    if (x < 0 || y < 0 || x >= working->width() || y >= working->height())
        return Qt::black;
    return working->pixelColor(int(x), int(y));
}

int GmModel::statusAt(const ImagePointF& point) const
{
    const QPointF workspace = toWorkspacePoint(point);
    // Truncation toward zero, as the int conversion does.
    return statusArray_->statusAt(QPoint(int(workspace.x()), int(workspace.y())));
}

ImageRectF GmModel::wholeImageRect(const TwSourceImage& image) const
{
    // The size is read from the display image, so callers refresh that first.
    return {0, 0, double(image.displayImage().width()), double(image.displayImage().height())};
}

void GmModel::setMaskOpacity(qreal opacity)
{
    if (opacity == maskOpacity_)
        return;
    maskOpacity_ = opacity;
    emit maskOpacityChanged();
}

void GmModel::signalDirtyImageSlot(GmModel::PatchPreviewWanted preview)
{
    if (!sourceImage_)
        return;
    sourceImage_->refreshDisplay();
    emit rectDirty(wholeImageRect(*sourceImage_), DirtyExact, preview);
}

void GmModel::signalDirtyImageSlot()
{
    signalDirtyImageSlot(PatchPreviewCurrent);
}

void GmModel::signalDirtyOutputImageSlot()
{
    if (!outputImage_)
        return;
    // Mark, refresh, then announce: receivers of both signals find the display image already
    // refreshed.
    outputImage_->markDirty();
    outputImage_->refreshDisplay();
    emit rectDirty(wholeImageRect(*outputImage_), DirtyExact, PatchPreviewCurrent);
    emit outputImageChanged();
}

void GmModel::dirtyRectSlot(ImageRectF rect)
{
    emit rectDirty(rect, DirtyExact, PatchPreviewCurrent);
}

void GmModel::signalActiveRegionDirty()
{
    if (activeRegion_) {
        // The patch's bounds are already in image pixels and need no scaling. Only this branch
        // declares the cut-out preview out of date; the whole-image repaint below leaves it
        // current.
        emit rectDirty(ImageRectF(activeRegion_->shape()->boundingRect()), DirtyExact, PatchPreviewOutOfDate);
        return;
    }
    signalDirtyImageSlot(PatchPreviewCurrent);
}

void GmModel::refreshStatus()
{
    // The statuses are recomputed before the repaint, so receivers that ask hasMask() get the new
    // answer. Without a source image they are still recomputed, but no repaint is signalled.
    statusArray_->updatePresentStatuses();
    signalDirtyImageSlot(PatchPreviewCurrent);
}

void GmModel::setStatusImage(LmImage* statusImage)
{
    statusArray_->setStatusImage(statusImage);
    // The parameter hides the method of the same name, hence this->. The signal carries the
    // array's own QImage, or null when that image is null, and not the engine handle passed in.
    emit statusImageChanged(this->statusImage());
}
