#include "engine/analysis/classification/AnalyseImage.h"

#include "engine/analysis/classification/ChannelFilterStage.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/analysis/outlines/SegmentOutlines.h"
#include "engine/base/SideWork.h"
#include "engine/state/ClassificationState.h"

#include <stdexcept>

namespace classification {

namespace {

constexpr std::int32_t kNoSegment = -1;

// The mask comes from the caller's patch; it is walked in image coordinates beside the labels,
// so it must cover exactly the labels' domain.
void restrictToMask(blitz::Array<std::int32_t, 2>& labels, const StatusArray& mask)
{
    if (domainOf(mask) != domainOf(labels))
        throw std::invalid_argument("Analyse Image: the patch mask does not match the segment labels");
    forEachPixelPair(mask, labels, [](std::uint8_t inside, std::int32_t& label) {
        if (inside == 0)
            label = kNoSegment;
    });
}

} // namespace

void analyse(ClassificationState& state, const StatusArray* mask, ProgressSpan span)
{
    runRancour(state, span.sub(kFilteringEnd));
    // The colour levels read only the filtered image and only the partition reads them, so they
    // are built beside the segmentation, silently (they stop at their cancel points when the
    // analysis is cancelled); the segmentation's share of the progress covers both.
    GlobalClassification& colourLevels = colourLevelsOf(state);
    SideWork levels([&colourLevels] { colourLevels.run(ProgressSpan()); });
    segment(state, span.sub(kSegmentationEnd));
    postProcessRegions(state);
    if (mask != nullptr && state.segmentLabelView.numElements() > 0)
        restrictToMask(state.segmentLabelView, *mask);
    levels.finish();
    partitionClasses(state, span.sub(1.0f));
}

std::vector<FloatPolyline> traceOutlines(ClassificationState& state, ProgressSpan span)
{
    const OutlineShaping shaping{state.vMdPt, state.vSmplf, state.vSmth};
    return traceSegmentOutlines(state.segmentLabels, state.analysisRect, state.params.imageTol, shaping, span);
}

} // namespace classification
