/*
 * Carries a patch through its life in the engine: entering it, leaving it, being protected and
 * being stored in a project. Engine work is queued on the command thread, so the order of calls
 * here sets the order in which it is done. The protection flag is shared with
 * GmModel::rebuildProtection, which reads it from the listed patches, and so it must be right
 * before that call. The mask is drawn from the shape on first use and kept in the shape's pixel
 * state.
 */
#include "model/GmRegion.h"

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/Shape.h"
#include "model/commands/EditingCommands.h"
#include "model/commands/LmCmdAnalyseImage.h"
#include "model/commands/SessionCommands.h"

#include <QBrush>
#include <QPen>

namespace {

// These keys are part of the stored project form. The constructor and toVariant must agree on
// them, or stored settings fall back to defaults.
const QString kAnalysisKey = QStringLiteral("smeg_");
const QString kBlendingKey = QStringLiteral("blendage_");
const QString kProtectedKey = QStringLiteral("isProtected_");

} // namespace

GmRegion::GmRegion()
    : segmentation_(this)
{
}

GmRegion::GmRegion(const QVariant& stored)
    : segmentation_(stored.toMap().value(kAnalysisKey), this)
    , blending_(stored.toMap().value(kBlendingKey))
    , isProtected_(stored.toMap().value(kProtectedKey).toBool())
{
}

bool GmRegion::isActive() const
{
    return GmModel::instance()->activeRegion() == this;
}

void GmRegion::activate()
{
    GmModel* model = GmModel::instance();
    model->setActiveRegion(this, GmModel::Permanent);
    model->setActiveForcedEdge(nullptr);
}

void GmRegion::shapeEdited()
{
    if (segmentation_.analysisRunning() && LorimatThread::instance())
        LorimatThread::instance()->cancelCommand(segmentation_.runningAnalysis());
    endInEngine(nullptr);
    // Unlike activate, this leaves the active forced edge as it is.
    GmModel::instance()->setActiveRegion(this, GmModel::Permanent);
    beginInEngine();
}

void GmRegion::beginInEngine()
{
    submitToCommandThread(new LmCmdBeginSubSession(GmModel::instance(), this, nullptr));
    if (segmentation_.ownAnalysis())
        segmentation_.startAnalysis();
    if (isProtected_)
        submitProtect();
}

void GmRegion::beginWithBrushing(GmBrushing* brushing)
{
    GmModel* model = GmModel::instance();
    submitToCommandThread(new LmCmdBeginSubSession(model, this, brushing));
    if (model->containsRegion(this))
        activate();
}

QVariant GmRegion::toVariant() const
{
    return QVariantMap{
        {kAnalysisKey, segmentation_.toVariant()},
        {kBlendingKey, blending_.toVariant()},
        {kProtectedKey, isProtected_},
    };
}

void GmRegion::endInEngine(ArrowTarget* deleteAfterwards)
{
    GmModel* model = GmModel::instance();
    segmentation_.clearVectorEdges();
    if (isProtected_) {
        // The engine's protection is rebuilt without this patch; the flag stays for the next
        // beginInEngine.
        isProtected_ = false;
        // The flag is tested while the commands are being queued, so it can be restored as soon as
        // this returns.
        GmModel::rebuildProtection();
        isProtected_ = true;
    }
    if (deleteAfterwards)
        submitToCommandThread(new LmCmdEndSession(model, deleteAfterwards));
    else
        submitToCommandThread(new LmCmdEndSession(model, &segmentation_, shape()));
}

void GmRegion::previewCutout()
{
    if (canPreviewCutout())
        emit GmModel::instance()->patchPreviewRequested(this);
}

GmRegion* GmRegion::joinWith(GmRegion*)
{
    return nullptr;
}

void GmRegion::setProtected(bool on)
{
    // Set before rebuildProtection, which would otherwise protect this patch again.
    isProtected_ = on;
    if (on)
        submitProtect();
    else
        GmModel::rebuildProtection();
    emit GmModel::instance()->protectionChanged(this);
}

void GmRegion::submitProtect()
{
    submitToCommandThread(new LmCmdProtect(GmModel::instance(), this));
}

PixelState& GmRegion::maskState()
{
    PixelState* state = shape()->pixelState();
    // An existing image is returned unchanged even if the shape has moved since. That is why
    // shapeEdited ends the patch in the engine, giving up the snapshot, before it begins again.
    if (!state->image())
        state->init(*shape(), Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    return *state;
}

QImage* GmRegion::maskImage()
{
    return maskState().image();
}

const LmPlacedImage* GmRegion::engineShape()
{
    // Going through maskState makes sure the snapshot has been drawn before its record is read.
    return maskState().descriptor();
}

void GmRegion::setEngineEdges(const LmSession* subSession)
{
    shape()->setEdges(subSession);
    emit GmModel::instance()->rectDirty(ImageRectF(shape()->boundingRect()), GmModel::DirtyOutline,
                                        GmModel::PatchPreviewCurrent);
}
