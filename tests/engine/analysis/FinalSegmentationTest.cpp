#include "engine/analysis/classification/FinalSegmentation.h"

#include "CellModesFixture.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/base/ProcessorCount.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

using classification::buildEdgeWidthMap;
using classification::labelSegments;
using fixture::AnalysisState;
using fixture::HandMadeCellModes;
using fixture::lastMode;
using fixture::modeWithValley;

namespace {

constexpr int kFinalSnapshot = 6;

// Overlap 1, cell size 1 and in-focus edge width 2: windows of 3 pixels, widths between
// lo = 6144 and hi = 24576, scaled down by d = 22.
struct EdgeWidthSetup {
    IndexRect rect;
    AnalysisState s;
    HandMadeCellModes modes;

    explicit EdgeWidthSetup(const IndexRect& r) : rect(r), s(r, 1), modes(r)
    {
        s.state.params.inFocusEdgeWidth = 2;
        modes.setEverywhere({lastMode(3, 40)});
    }

    void build()
    {
        classification::updateGradient(s.state, modes.cells(), false, ProgressSpan()); // shapes the image
        ASSERT_TRUE(buildEdgeWidthMap(s.state, modes.cells(), true, ProgressSpan()));
    }
};

TEST(EdgeWidthMap, CellWidthsBecomeWidthBytes)
{
    // hi: no channel has a best valley -> 24576 / 22 = 1117 -> byte 8. A best valley of
    // count 0 with a peak distance -> lo -> 6144 / 22 = 279 -> byte 2. Distance 3 bins of
    // width 4 over a valley of 1000 -> sqrt(144 / 1e-6) = 12000 -> 545 -> byte 4.
    struct Case {
        std::int32_t peakDistance;
        std::int32_t valleyCount;
        bool hasBestValley;
        int byte;
    };
    for (const Case c : {Case{0, 0, false, 8}, Case{5, 0, true, 2}, Case{3, 1000, true, 4}}) {
        SCOPED_TRACE(c.byte);
        EdgeWidthSetup setup(IndexRect(2, 3, 6, 9));
        if (c.hasBestValley)
            setup.modes.setChannel(0, {modeWithValley(3, 8, 100, 100, c.peakDistance, c.valleyCount), lastMode(12, 100)},
                                   2, 0);
        setup.build();
        EXPECT_EQ(domainOf(setup.s.state.widthView), setup.rect);
        blitz::Array<GradientRecord, 2> image = setup.s.state.gradientImage;
        EXPECT_TRUE(blitz::all(c.byte == image[kGradientEdgeWidth]));
    }
}

TEST(EdgeWidthMap, NarrowEdgeSpreadsByAtMostTheChamferStep)
{
    // One cell of width lo among cells of width hi: after scaling, 279 at the centre and 1117
    // elsewhere; every pixel may then hold at most 279 plus 70 per axial and 99 per diagonal
    // step from the centre.
    const IndexRect r(0, 0, 8, 8);
    EdgeWidthSetup setup(r);
    setup.modes.set(0, 4, 4, {modeWithValley(3, 8, 100, 100, 5, 0), lastMode(12, 100)}, 2, 0);
    setup.build();
    for (int y = r.lboundRow; y <= r.uboundRow; ++y)
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
            const int dy = std::abs(y - 4);
            const int dx = std::abs(x - 4);
            const int chamfer = 99 * std::min(dy, dx) + 70 * (std::max(dy, dx) - std::min(dy, dx));
            const int expected = int(float(std::min(1117, 279 + chamfer)) / 145.54f + 0.5f);
            EXPECT_EQ(setup.s.state.widthView(y, x), expected) << y << "," << x;
        }
}

TEST(EdgeWidthMap, SameBytesAndReportsOnAnyThreadCount)
{
    // Random valleys in cells of 4 pixels over a rectangle tall enough for several bands and
    // for reports at rows 512 and 1024 of the upsampling.
    const IndexRect r(3, 5, 1100, 90);
    const IndexRect cellRect(r.lboundRow / 4, r.lboundColumn / 4, r.uboundRow / 4, r.uboundColumn / 4);
    std::mt19937 random(3);
    HandMadeCellModes modes(cellRect);
    modes.setEverywhere({lastMode(3, 40)});
    for (int i = cellRect.lboundRow; i <= cellRect.uboundRow; ++i)
        for (int j = cellRect.lboundColumn; j <= cellRect.uboundColumn; ++j)
            if (random() % 3 != 0)
                modes.set(int(random() % kAnalysisChannels), i, j,
                          {modeWithValley(3, 8, 100, 100, 1 + int(random() % 12), int(random() % 2000)),
                           lastMode(12, 100)},
                          int(random() % 3), 0);

    std::optional<blitz::Array<std::uint8_t, 2>> firstBytes;
    std::vector<float> firstFractions;
    for (const int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount forced(processors);
        AnalysisState s(r, 4);
        s.state.params.inFocusEdgeWidth = 2;
        classification::updateGradient(s.state, modes.cells(), false, ProgressSpan());
        ProgressRecorder receiver;
        ASSERT_TRUE(buildEdgeWidthMap(s.state, modes.cells(), true, spanOver(receiver, 0.0f, 1.0f)));
        // 0.1 after the cell widths, then rows 512 and 1024 of the upsampling and every 64th row
        // (64 .. 1088) of each slope pass.
        ASSERT_EQ(receiver.reports(), 1 + 2 + 2 * 17);
        EXPECT_TRUE(std::is_sorted(receiver.fractions.begin(), receiver.fractions.end()));
        if (!firstBytes) {
            firstBytes = s.state.widthView.copy();
            firstFractions = receiver.fractions;
            continue;
        }
        EXPECT_TRUE(blitz::all(s.state.widthView == *firstBytes));
        EXPECT_EQ(receiver.fractions, firstFractions);
    }
    EXPECT_GT(blitz::max(*firstBytes), blitz::min(*firstBytes));
}

TEST(FinalSegmentation, EachPassRunsWhenItsParametersChange)
{
    // Edge width: in-focus edge width only. Labelling: that and the image tolerance.
    struct Case {
        const char* change;
        float imageTol;
        std::int32_t edgeWidth;
        bool widthsRebuilt;
        bool labelsRebuilt;
    };
    for (const Case c : {Case{"nothing", 2.0f, 2, false, false}, Case{"image tolerance", 3.0f, 2, false, true},
                         Case{"in-focus edge width", 2.0f, 3, true, true}}) {
        SCOPED_TRACE(c.change);
        EdgeWidthSetup setup(IndexRect(0, 0, 4, 4));
        ClassificationState& state = setup.s.state;
        state.params.imageTol = 2.0f;
        state.stageParams[kFinalSnapshot] = state.params;
        state.params.imageTol = c.imageTol;
        state.params.inFocusEdgeWidth = c.edgeWidth;
        const auto cells = setup.modes.cells();
        classification::updateGradient(state, cells, true, ProgressSpan());
        EXPECT_EQ(buildEdgeWidthMap(state, cells, false, ProgressSpan()), c.widthsRebuilt);
        EXPECT_EQ(labelSegments(state, false, ProgressSpan()), c.labelsRebuilt);
        EXPECT_EQ(state.segmentLabels.numElements() > 0, c.labelsRebuilt);
    }
}

TEST(FinalSegmentation, ToleranceOfOneMeansNoSegmentation)
{
    EdgeWidthSetup setup(IndexRect(5, 5, 9, 12));
    ClassificationState& state = setup.s.state;
    classification::updateGradient(state, setup.modes.cells(), true, ProgressSpan());

    state.params.imageTol = 1.0001f;
    ASSERT_TRUE(labelSegments(state, true, ProgressSpan()));
    EXPECT_GE(state.segmentCount, 2);
    EXPECT_EQ(domainOf(state.segmentLabelView), state.analysisRect);
    EXPECT_EQ(domainOf(state.segmentLabels), dilateRect(state.analysisRect, IndexRect(0, 0, 2, 2)));
    EXPECT_EQ(state.segmentLabels(4, 4), 0);   // the frame
    EXPECT_EQ(state.segmentLabels(10, 13), 0);
    EXPECT_TRUE(blitz::all(state.segmentLabelView >= 1 && state.segmentLabelView < state.segmentCount));

    state.params.imageTol = 1.0f;
    ASSERT_TRUE(labelSegments(state, true, ProgressSpan()));
    EXPECT_EQ(state.segmentCount, -1);
    EXPECT_EQ(state.segmentLabels.numElements(), 0);
    EXPECT_EQ(state.segmentLabelView.numElements(), 0);
}

TEST(FinalSegmentation, HugeToleranceFloodsOneSegment)
{
    // ln(tolerance) times a scale from a tiny score range lies far beyond any 32-bit integer;
    // the step offset saturates at the top byte instead, and everything inside joins the
    // first seed, the valley's pixels too.
    EdgeWidthSetup setup(IndexRect(0, 0, 6, 6));
    ClassificationState& state = setup.s.state;
    state.analysisImage(3, 3)[0] = 200;
    setup.modes.setChannel(0, {modeWithValley(3, 8, 100, 100, 9, 1), lastMode(12, 100)}, 4, 0);
    classification::updateGradient(state, setup.modes.cells(), true, ProgressSpan());
    state.gradientScale = 1.0e9f;
    state.params.imageTol = 3.0e38f;
    ASSERT_TRUE(labelSegments(state, true, ProgressSpan()));
    EXPECT_EQ(state.segmentCount, 2);
    EXPECT_TRUE(blitz::all(1 == state.segmentLabelView));
}

} // namespace
