#include "engine/analysis/classification/SegmentationStage.h"

#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/analysis/classification/CellModes.h"
#include "engine/analysis/classification/FinalSegmentation.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace classification {

namespace {

// The window parameter is read through the settings, so that the comparison of live and
// snapshot parameters stays in one place.
CellHistogramSettings histogramSettings(const ClassificationParams& p)
{
    return {p.colourBits, p.interpolation, p.resolution, p.overlap, p.intD};
}

// The cells whose blocks start inside the analysis rectangle.
IndexRect cellDomain(const IndexRect& r, int cellSize)
{
    return IndexRect(r.lboundRow / cellSize, r.lboundColumn / cellSize, r.uboundRow / cellSize,
                     r.uboundColumn / cellSize);
}

void fitCellGrid(ClassificationState& state, const IndexRect& cells)
{
    if (state.cellGrid) {
        blitz::Array<ChannelHistograms, 2>& grid = state.cellGrid->cells;
        if (domainOf(grid) == cells)
            return;
        if (grid.extent(0) == cells.rows() && grid.extent(1) == cells.columns()) {
            grid.reindexSelf(blitz::TinyVector<int, 2>(cells.lboundRow, cells.lboundColumn));
            return;
        }
    }
    auto grid = std::make_shared<CellHistogramGrid>();
    grid->cells.resize(blitz::Range(cells.lboundRow, cells.uboundRow),
                       blitz::Range(cells.lboundColumn, cells.uboundColumn));
    state.cellGrid = std::move(grid);
}

// Channel c's histograms, unless they were built with the histogram parameters in force.
bool updateChannelHistograms(ClassificationState& state, int c)
{
    const CellHistogramSettings live = histogramSettings(state.params);
    if (cellHistogramsCurrent(live, histogramSettings(state.stageParams[std::size_t(c)])))
        return false;
    blitz::Array<AnalysisPixel, 2> image = state.analysisImage;
    buildChannelHistograms(*state.cellGrid, c, image[c], state.analysisRect, live, ProgressSpan());
    return true;
}

// The part of `span` from fraction a to fraction b; whatever lies between its current
// fraction and a is skipped without a report.
ProgressSpan between(ProgressSpan& span, float a, float b)
{
    span.sub(a);
    return span.sub(b);
}

void runPasses(ClassificationState& state, ProgressSpan span)
{
    const bool histograms = updateHistograms(state, span.sub(kCellHistogramsEnd));

    if (!state.modeLists)
        state.modeLists = std::make_shared<ModeLists>();
    std::vector<ChannelModeSearch> searches;
    for (int c = 0; c < kAnalysisChannels; ++c) {
        // The six channels share the mode searches' part; the last ends a hundredth of a sixth
        // short.
        const float t = (float(c) + 0.99f) / 6.0f;
        const float end = (1.0f - t) * kCellHistogramsEnd + t * kModeSearchesEnd;
        const ProgressSpan channelSpan = span.sub(end);
        if (histograms || state.params.featureTol != state.stageParams[std::size_t(c)].featureTol)
            searches.push_back({state.cellGrid->channel(c), &state.modeLists->channels[std::size_t(c)], channelSpan});
    }
    findModes(searches, state.params.featureTol);
    const bool modes = !searches.empty();
    CellModes cells;
    for (int c = 0; c < kAnalysisChannels; ++c)
        cells[std::size_t(c)].refer(state.cellGrid->channel(c), state.modeLists->channels[std::size_t(c)].data());

    const bool beforeGradient = histograms || modes;
    const bool gradient = updateGradient(state, cells, beforeGradient, between(span, kModeSearchesEnd, kGradientEnd));
    const bool beforeWidths = beforeGradient || gradient;
    const bool widths = buildEdgeWidthMap(state, cells, beforeWidths, span.sub(kEdgeWidthsEnd));
    labelSegments(state, beforeWidths || widths, span.sub(1.0f));
}

} // namespace

bool updateHistograms(ClassificationState& state, ProgressSpan span)
{
    fitCellGrid(state, cellDomain(state.analysisRect, state.params.resolution));
    return runCellHistogramWorker(span, [&state](int c) { return updateChannelHistograms(state, c); });
}

void segment(ClassificationState& state, ProgressSpan span)
{
    if (std::none_of(state.channelEnabled.begin(), state.channelEnabled.end(), [](bool on) { return on; })) {
        span.set(1.0f);
        return;
    }
    try {
        runPasses(state, span);
    } catch (...) {
        state.stageParams.fill(kUnsetClassificationParams);
        throw;
    }
    state.stageParams.fill(state.params);
}

} // namespace classification
