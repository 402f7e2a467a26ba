/*
 * Carries an analysis from its options to the outlines on screen. startAnalysis applies the
 * options and submits a command; the sessions are stored through setSession and setResult, which
 * rebuild the outlines from the shown result and ask for a repaint. A null owner marks the whole
 * image, where session and result are kept the same by setSession.
 */
#include "model/SegmentationStuff.h"

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/commands/LmCmdAnalyseImage.h"

namespace {

const QString kOwnAnalysisKey = QStringLiteral("isChecked_");
const QString kOptionsKey = QStringLiteral("edos_");

} // namespace

SegmentationStuff::SegmentationStuff(GmRegion* owner)
    : owner_(owner)
{
    // The whole-image state keeps its default options and does not touch the model here.
    if (!owner_)
        return;
    // A patch starts from the options last applied to the whole image, not from edits still
    // pending in the image's panel.
    options_.copy(GmModel::instance()->segmentation()->options());
    for (GmValueB* value : options_.values)
        value->revert();
}

SegmentationStuff::SegmentationStuff(const QVariant& stored, GmRegion* owner)
    : owner_(owner)
    , options_(stored.toMap().value(kOptionsKey))
    , ownAnalysis_(stored.toMap().value(kOwnAnalysisKey).toBool())
{
}

SegmentationStuff::SegmentationStuff(const SegmentationStuff&)
    : SegmentationStuff(nullptr)
{
}

SegmentationStuff::~SegmentationStuff() = default;

LmCmdAnalyseImage* SegmentationStuff::runningAnalysis() const
{
    return runningAnalysis_.data();
}

QVariant SegmentationStuff::toVariant() const
{
    return QVariantMap{{kOwnAnalysisKey, ownAnalysis_}, {kOptionsKey, options_.toVariant()}};
}

void SegmentationStuff::startAnalysis()
{
    for (GmValueB* value : options_.values)
        value->apply();
    GmModel* model = GmModel::instance();
    // Cancelled before the pointer is overwritten, since that is this state's only hold on the old
    // command.
    if (runningAnalysis_ && LorimatThread::instance())
        LorimatThread::instance()->cancelCommand(runningAnalysis_);
    // The connection below has to precede the submission: the command may be deleted during it,
    // and analysisEnded would then never be emitted.
    runningAnalysis_ = new LmCmdAnalyseImage(model, owner_, this);
    // Heard of by whoever shows the state, unless the state or the document went first.
    connect(runningAnalysis_, &QObject::destroyed, this, [this, document = QPointer<GmModel>(model)] {
        if (document)
            emit document->analysisEnded(this);
    });
    if (!owner_)
        emit model->imageAnalysisHasBegun();
    // A closed or dead command thread deletes the command at once; the guard then empties.
    submitToCommandThread(runningAnalysis_);
    // Sent after the submission, so listeners asking analysisRunning() see whether the command
    // survived it.
    emit model->smegChanged();
}

LmSession* SegmentationStuff::setSession(LmSession* session)
{
    LmSession* previous = session_;
    session_ = session;
    // A patch's shown result is separate and changes only through setResult.
    if (!owner_) {
        result_ = session;
        rebuildVectorEdges();
    }
    return previous;
}

LmSession* SegmentationStuff::setResult(LmSession* result)
{
    LmSession* previous = result_;
    result_ = result;
    rebuildVectorEdges();
    return previous;
}

void SegmentationStuff::rebuildVectorEdges()
{
    buildEdgePolylines(vectorEdges_, result_);
    GmModel::instance()->signalDirtyImageSlot(GmModel::PatchPreviewOutOfDate);
}

void SegmentationStuff::clearVectorEdges()
{
    // result_ is kept, so rebuildVectorEdges can bring the outlines back.
    vectorEdges_.list.clear();
    GmModel::instance()->signalDirtyImageSlot(GmModel::PatchPreviewCurrent);
}

void SegmentationStuff::setOwnAnalysis(bool own)
{
    ownAnalysis_ = own;
    emit GmModel::instance()->smegChanged();
}
