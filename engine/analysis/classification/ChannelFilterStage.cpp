/*
 * Filters the session image into a local array first and changes the analysis results in the state
 * only after that succeeds.
 */
#include "engine/analysis/classification/ChannelFilterStage.h"

#include "engine/analysis/classification/ChannelFilter.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/state/ClassificationState.h"

namespace classification {

namespace {
constexpr std::int32_t kFilterDone = 2;
}

void runRancour(ClassificationState& state, ProgressSpan span)
{
    if (state.filterStage == kFilterDone)
        return;
    // A source still held from a run that threw is filtered again, even if imageView has changed
    // since.
    if (state.filterSourceReady != 1) {
        state.filterSource.reference(state.imageView);
        state.filterSourceReady = 1;
    }
    const blitz::Array<AnalysisPixel, 2> features =
        filterChannels(state.filterSource, {state.texture, state.maxBits, state.tPercent}, span);

    state.filterSource.free();
    state.filterSourceReady = 0;
    state.analysisImage.reference(features);
    state.analysisRect = domainOf(features);
    state.stageParams.fill(kUnsetClassificationParams);
    colourLevelsOf(state).resetLevels(state.analysisImage);
    // Set last, so an exception from resetLevels leaves the stage due to run again.
    state.filterStage = kFilterDone;
}

} // namespace classification
