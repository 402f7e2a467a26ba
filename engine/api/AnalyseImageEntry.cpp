// Analyse Image through the engine interface.
#include "engine/analysis/classification/AnalyseImage.h"
#include "engine/api/EntryFrame.h"
#include "engine/session/ImageSession.h"
#include "engine/variables/SessionVariables.h"

#include <new>

namespace {

enum class Reanalysis { none, partial, full };

// Restoring the variables after a cancel can itself run out of memory; the engine is then
// broken and the caller is told so apart from an ordinary failure.
constexpr Barrier kRestoreBarrier{LmUndoOutOfMemory, true};

constexpr float kAnalysisEnd = 0.9f;
constexpr float kStagesShare = 0.8f;

// The filter variables make the whole analysis stale; the others leave the filtered image.
Reanalysis reanalysisFor(const lorimat::Variables& v, bool wasAnalysed)
{
    if (!wasAnalysed || v.maxBits.changed() || v.tPercent.changed() || v.texture.changed())
        return Reanalysis::full;
    if (v.imageTol.changed() || v.featureTol.changed() || v.focus.changed() || v.colourBits.changed() ||
        v.interpolation.changed() || v.resolution.changed() || v.overlap.changed())
        return Reanalysis::partial;
    return Reanalysis::none;
}

// Everything a completed call leaves behind: the analysis (when one was needed) and the
// outlines. A cancel or failed allocation anywhere in it leaves the session unanalysed and
// without outlines, so that the next call analyses in full.
void analyseAndTrace(ImageSession& session, bool wasAnalysed, ProgressSpan operation)
{
    ClassificationState& state = session.state;
    lorimat::Variables& variables = session.variableTable;
    ProgressSpan analysis = operation.sub(kAnalysisEnd);
    const Reanalysis reanalysis = reanalysisFor(variables, wasAnalysed);
    if (reanalysis != Reanalysis::none) {
        LmApplyVariables(variables, state);
        if (reanalysis == Reanalysis::full) {
            state.analysisImage.free();
            state.filterStage = 0;
        }
        const StatusArray* mask = session.region && session.region->hasMask ? &session.region->mask : nullptr;
        classification::analyse(state, mask, analysis.sub(kStagesShare));
    }
    operation.set(kAnalysisEnd);

    session.analysed = 1;
    state.vMdPt = variables.vMdPt.get();
    state.vSmplf = variables.vSmplf.get();
    state.vSmth = variables.vSmth.get();
    session.outlines.publish(session, publishedPoints(classification::traceOutlines(state, operation.sub(1.0f))));
}

int LmAnalyseImageImpl(ImageSession& session, LmProgressCallback callback, void* userData)
{
    if (!session.ownAnalysis)
        return LmNeedsAnalysis;
    session.outlines.publish(session, {});
    const bool wasAnalysed = session.analysed != 0;
    session.analysed = 0;

    LmInProgress progress(callback, userData, "Analyse Image", true);
    int code = LmOk;
    try {
        analyseAndTrace(session, wasAnalysed, ProgressSpan(&progress, 0.0f));
    } catch (const LmExCancel&) {
        code = LmCancelled;
    } catch (const std::bad_alloc&) {
        code = LmOutOfMemory;
    }
    if (code != LmOk) {
        session.analysed = 0;
        session.outlines.publish(session, {});
        lorimat::Variables& variables = session.variableTable;
        variables.snapshotAll();
        variables.restoreAll();
        LmPublishVariables(session, variables);
    }

    session.variableTable.commitAll();
    for (LmInSession* sub : session.subSessions)
        imageSessionOf(*sub).refreshFromParent();
    session.publishChangedRect();
    return code;
}

} // namespace

int LmAnalyseImage(LmSession* session, LmProgressCallback callback, void* userData)
{
    return runOnSession(
        session, [&](LmInSession& s) { return LmAnalyseImageImpl(imageSessionOf(s), callback, userData); },
        kRestoreBarrier);
}
