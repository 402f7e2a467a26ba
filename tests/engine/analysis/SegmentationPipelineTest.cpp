/*
 * Runs the segmentation passes in sequence on a small two-tone image and checks the final label of
 * each pixel. The helper takes cell modes from the state, then hands that same ClassificationState
 * through gradient, edge widths, labelling and clean-up in a fixed order. Repeating the clean-up
 * alone must leave labels and count unchanged.
 */
#include "engine/analysis/classification/FinalSegmentation.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/analysis/classification/RegionCleanup.h"

#include "CellModesFixture.h"

#include <gtest/gtest.h>

using fixture::AnalysisState;

namespace {

// The segmentation passes from the cell histograms on, as an analysis runs them.
void segment(ClassificationState& state)
{
    const fixture::BuiltCellModes modes(state, state.params.featureTol);
    const classification::CellModes cells = modes.cells();
    ASSERT_TRUE(classification::updateGradient(state, cells, true, ProgressSpan()));
    ASSERT_TRUE(classification::buildEdgeWidthMap(state, cells, true, ProgressSpan()));
    ASSERT_TRUE(classification::labelSegments(state, true, ProgressSpan()));
    classification::postProcessRegions(state);
}

TEST(SegmentationPipeline, TwoFlatHalvesWithSpecksGiveTwoSegments)
{
    // Rows 4 to 43 and columns 8 to 67, split at column 38, so both halves are 30 columns wide.
    const IndexRect r(4, 8, 4 + 39, 8 + 59);
    const int split = r.lboundColumn + 30;
    for (const int cellSize : {1, 2}) {
        SCOPED_TRACE(cellSize);
        AnalysisState s(r, cellSize, AnalysisPixel(60));
        ClassificationState& state = s.state;
        state.params.featureTol = 1.1f;
        state.params.imageTol = 1.5f;
        state.params.inFocusEdgeWidth = 2;
        for (int y = r.lboundRow; y <= r.uboundRow; ++y)
            for (int x = split; x <= r.uboundColumn; ++x)
                state.analysisImage(y, x) = AnalysisPixel(190);
        // 125 lies midway between 60 and 190. Each speck is a lone pixel inside one half, three
        // left and two right, and must end up with the label of its surroundings.
        for (const auto& [y, x] : {std::pair{10, 15}, {20, 30}, {30, 50}, {15, 60}, {35, 20}})
            state.analysisImage(y, x) = AnalysisPixel(125);

        segment(state);

        ASSERT_EQ(state.segmentCount, 2);
        for (int y = r.lboundRow; y <= r.uboundRow; ++y)
            for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
                ASSERT_EQ(state.segmentLabelView(y, x), x < split ? 0 : 1) << y << "," << x;

        // A further clean-up, as a re-analysis that keeps the labels runs it, changes nothing.
        const blitz::Array<std::int32_t, 2> before = state.segmentLabels.copy();
        classification::postProcessRegions(state);
        EXPECT_EQ(state.segmentCount, 2);
        EXPECT_TRUE(blitz::all(state.segmentLabels == before));
    }
}

} // namespace
