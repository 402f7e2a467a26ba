// How the document takes an image, opens the engine and its session, changes the working
// resolution and closes the image, all through commands on the command thread.
#include "model/GmModel.h"

#include "io/TwSourceImage.h"
#include "model/EDOs.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"
#include "model/BrushSettings.h"
#include "model/LaunchMode.h"
#include "model/UserDialogs.h"
#include "model/WindowControl.h"
#include "model/commands/EngineCommands.h"
#include "model/commands/SessionCommands.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

bool persistOptions()
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return prefs && prefs->persistOptions;
}

} // namespace

bool GmModel::setImage(GmSession::SettingsPreservation preservation, TwSourceImage* source, TwSourceImage* output)
{
    TwSourceImage* madeOutput = nullptr;
    if (!sourceImage_) {
        if (!source || !source->isValid()) {
            sourceImage_ = outputImage_ = nullptr;
            return false;
        }
        sourceImage_ = source;
        outputImage_ = output ? output : (madeOutput = new TwSourceImage(*source));
    }
    if (!sourceImage_->isValid() || !outputImage_ || !outputImage_->isValid()) {
        delete madeOutput;
        sourceImage_ = outputImage_ = nullptr;
        return false;
    }
    if (preservation == GmSession::ResetSettings && !persistOptions()) {
        const int old = resolution_;
        resolution_ = LmResolutionDivisor(sourceImage_->displayImage().width(), sourceImage_->displayImage().height());
        emit resolutionChanged(old, resolution_);
    }
    submitToCommandThread(new LmCmdInit(this));
    segmentation_->setOwnAnalysis(true);
    openSession(preservation);

    // The working image's shorter side, ceil(side / r); the session opening builds the image.
    const QSize full = sourceImage_->displayImage().size();
    const int shorter = (std::min(full.width(), full.height()) + resolution_ - 1) / resolution_;
    BrushSettings& brushes = BrushSettings::current();
    brushes.setBrushSize(shorter / 10);
    brushes.setCleanStrength(shorter / 50);
    emit outputImageChanged();
    return true;
}

void GmModel::openSession()
{
    openSession(GmSession::ResetSettings);
}

void GmModel::openSession(GmSession::SettingsPreservation preservation)
{
    LorimatThread* thread = LorimatThread::instance();
    if (!thread)
        return;
    if (thread->isOpen()) {
        pendingPreservation_ = preservation;
        if (!thread->beginClosure()) {
            // The commands queued before (the last image's end and finish, this image's
            // init) must complete first; the thread calls back when it has drained.
            WindowControl::current().setMainWindowEnabled(false);
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            disconnect(thread, &LorimatThread::closureComplete, this, qOverload<>(&GmModel::openSession));
            connect(thread, &LorimatThread::closureComplete, this, qOverload<>(&GmModel::openSession));
            awaitingDrain_ = true;
            return;
        }
    } else if (awaitingDrain_) {
        disconnect(thread, &LorimatThread::closureComplete, this, qOverload<>(&GmModel::openSession));
        QGuiApplication::restoreOverrideCursor();
        WindowControl::current().setMainWindowEnabled(true);
        awaitingDrain_ = false;
    }
    thread->setOpen(true);
    if (!sourceImage_)
        return;
    // What follows rebuilds in the engine the work the document holds: none of it is a change.
    const LorimatThread::UncountedSubmissions rebuilding;
    sourceImage_->buildWorkspaceImage(resolution_);
    thread->submitCommand(new LmCmdNewStatusImage(this));
    thread->submitCommand(new LmCmdBeginSession(this, pendingPreservation_));
    for (GmRegion* region : std::as_const(regions_))
        region->beginInEngine();
    for (ForcedEdge* edge : std::as_const(forcedEdges_))
        edge->beginInEngine();
    emit tellImageChanged(sourceImage_);
}

void GmModel::abandonSessionWait()
{
    LorimatThread* thread = LorimatThread::instance();
    if (!thread)
        return;
    disconnect(thread, &LorimatThread::closureComplete, this, qOverload<>(&GmModel::openSession));
    if (!awaitingDrain_)
        return;
    // The wait closed the thread, disabled the window and set the wait cursor; a dropped
    // wait must undo all three, or the commands of the close would be refused.
    awaitingDrain_ = false;
    thread->setOpen(true);
    QGuiApplication::restoreOverrideCursor();
    WindowControl::current().setMainWindowEnabled(true);
}

void GmModel::sessionBegun(const LmAnalysisParams& parameters, GmSession::SettingsPreservation preservation)
{
    EDOs& options = segmentation_->options();
    options.fromEngineParameters(parameters);
    if (preservation == GmSession::ResetSettings && !persistOptions())
        options.fromEngineParameters2(parameters);
    for (GmValueB* value : options.values)
        value->apply();
    for (GmValueB* value : options.values)
        value->save();
    // The first analysis of every session starts here, once; the panels only show it.
    segmentation_->startAnalysis();
    emit sessionHasBegun();
}

void GmModel::endWholeImageSession(TwSourceImage* first, TwSourceImage* second)
{
    if (segmentation_->session()) {
        LmSession* session = segmentation_->setSession(nullptr);
        LmSession* result = segmentation_->setResult(nullptr);
        submitToCommandThread(new LmCmdEndSession(this, session, result, first, second));
    } else if (first || second) {
        // No session to end: the images go in queue order all the same, after every command
        // that may still read them.
        submitToCommandThread(new LmCmdEndSession(this, nullptr, nullptr, first, second));
    }
    if (statusImageHandle())
        submitToCommandThread(new LmCmdDeleteStatusImage(this));
}

bool GmModel::closeImage()
{
    if (!sourceImage_)
        return true;
    deleteAllTargets();
    abandonSessionWait();
    if (LorimatThread* thread = LorimatThread::instance())
        thread->cancelCommandsSlot();
    // The cut-out preview belongs to the image going.
    clearTestRenderRect();
    endTargetSessions();
    // Stand-alone, the images go with the end of the session; the model lets go of them first,
    // since an idle queue may run the command (and free them) at once.
    TwSourceImage* source = nullptr;
    TwSourceImage* output = nullptr;
    if (isStandAloneRun()) {
        std::swap(source, sourceImage_);
        std::swap(output, outputImage_);
    }
    endWholeImageSession(source, output);
    if (engineHandle_)
        submitToCommandThread(new LmCmdFinish(this));
    emit tellImageChanged(nullptr);
    emit outputImageChanged();
    return true;
}

void GmModel::setResolution(int resolution)
{
    if (!sourceImage_) {
        resolution_ = resolution;
        return;
    }
    const int old = resolution_;
    if (resolution == old) {
        emit resolutionChanged(old, old);
        return;
    }
    if (hasMask() &&
        !UserDialogs::current().question(tr("Confirm change of resolution"),
                                         tr("<p>When changing resolution, the image will be reverted, and masks "
                                            "layed down in the workspace will be lost.</p><p>Do you wish to "
                                            "continue?</p>"))) {
        emit resolutionChanged(old, old);
        return;
    }
    abandonSessionWait();
    if (LorimatThread* thread = LorimatThread::instance())
        thread->cancelCommandsSlot();
    // The preview shows statuses of the session that ends.
    clearTestRenderRect();
    endTargetSessions();
    endWholeImageSession(nullptr, nullptr);
    resolution_ = resolution;
    openSession(GmSession::ResetSettings);
    const float scale = float(old) / float(resolution);
    BrushSettings& brushes = BrushSettings::current();
    brushes.setBrushSize(int(float(brushes.brushSize()) * scale));
    emit resolutionChanged(old, resolution);
}
