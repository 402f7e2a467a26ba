#include "engine/analysis/classification/GradientUpdater.h"

#include "CellModesFixture.h"
#include "engine/base/ProcessorCount.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using classification::updateGradient;
using fixture::AnalysisState;
using fixture::HandMadeCellModes;
using fixture::lastMode;
using fixture::modeWithValley;

namespace {

IndexRect cellRectOf(const IndexRect& r, int s)
{
    return IndexRect(r.lboundRow / s, r.lboundColumn / s, r.uboundRow / s, r.uboundColumn / s);
}

blitz::Array<std::uint8_t, 2> plane(const ClassificationState& state, int byte)
{
    blitz::Array<GradientRecord, 2> image = state.gradientImage;
    return image[byte];
}

TEST(GradientUpdater, TooFewRowsOrColumnsLeaveEveryByteZero)
{
    // force false only shapes the image; below three rows or columns no pixel has four
    // squares, so a forced run clears all three bytes (the edge width too).
    for (const IndexRect r : {IndexRect(4, 6, 4, 10), IndexRect(4, 6, 8, 6), IndexRect(4, 6, 5, 10),
                              IndexRect(4, 6, 8, 7)}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{r.lboundRow, r.lboundColumn, r.uboundRow, r.uboundColumn}));
        AnalysisState s(r, 1);
        HandMadeCellModes modes(cellRectOf(r, 1));
        modes.setEverywhere({modeWithValley(3, 8, 100, 100, 9, 2), lastMode(12, 100)}, 4);
        s.state.analysisImage(r.lboundRow, r.lboundColumn)[0] = 200; // one square crosses a valley

        EXPECT_FALSE(updateGradient(s.state, modes.cells(), false, ProgressSpan()));
        EXPECT_EQ(domainOf(s.state.gradientImage), dilateRect(r, IndexRect(0, 0, 2, 2)));
        EXPECT_EQ(domainOf(s.state.gradientView), r);
        for (int byte = 0; byte < 3; ++byte)
            s.state.gradientImage[byte] = 77;
        s.state.gradientScale = 5.0f;
        EXPECT_FALSE(updateGradient(s.state, modes.cells(), false, ProgressSpan()));
        EXPECT_TRUE(blitz::all(77 == plane(s.state, 0)));

        EXPECT_TRUE(updateGradient(s.state, modes.cells(), true, ProgressSpan()));
        for (int byte = 0; byte < 3; ++byte)
            EXPECT_TRUE(blitz::all(0 == plane(s.state, byte))) << "byte " << byte;
        if (r.rows() < 2 || r.columns() < 2) {
            EXPECT_EQ(s.state.gradientScale, 1.0f);
        } else {
            EXPECT_NE(s.state.gradientScale, 1.0f); // the squares of two rows are still scaled
        }
    }
}

TEST(GradientUpdater, ValleyBetweenTwoHalvesLowersByteOneAlongTheBorder)
{
    // Channel 0 is 50 (bin 3, first mode) left of column 24 and 200 (bin 12, second mode)
    // from it on; the valley between the modes is at bin 8. The squares of column 23 cross
    // it. A zero valley count must score like a count of 1, never as an infinity.
    const IndexRect r(10, 20, 15, 27);
    for (const std::int32_t valleyCount : {1, 0}) {
        SCOPED_TRACE(valleyCount);
        AnalysisState s(r, 1);
        for (int y = r.lboundRow; y <= r.uboundRow; ++y)
            for (int x = 24; x <= r.uboundColumn; ++x)
                s.state.analysisImage(y, x)[0] = 200;
        HandMadeCellModes modes(cellRectOf(r, 1));
        modes.setEverywhere({modeWithValley(3, 8, 100, 100, 9, valleyCount), lastMode(12, 100)}, 4);

        ASSERT_TRUE(updateGradient(s.state, modes.cells(), true, ProgressSpan()));

        const float greatestUpper = -0.5f * std::log(6.0f / 10000.0f);
        const float leastLower = -0.5f * std::log(5.0f / 10000.0f + 1.0f);
        EXPECT_NEAR(s.state.gradientScale, 255.99f / (greatestUpper - leastLower), 1e-4f);
        const IndexRect all = domainOf(s.state.gradientImage);
        for (int y = all.lboundRow; y <= all.uboundRow; ++y)
            for (int x = all.lboundColumn; x <= all.uboundColumn; ++x) {
                const GradientRecord& g = s.state.gradientImage(y, x);
                ASSERT_EQ(g[0], 255) << y << "," << x;
                ASSERT_EQ(g[1], (x == 23 || x == 24) ? 0 : 255) << y << "," << x;
            }
    }
}

TEST(GradientUpdater, CellSizeTwoWeighsTheCellsAroundEachSquare)
{
    // Cell rows 0, 1, 2 hold one mode of peak count 1, 16 and 256, so a square's score is
    // ln(count) up to a constant, bilinear between cell rows. Square rows 0 and 2 and 4 sit
    // on one cell row each (weight 0 at the clamped row 0), rows 1 and 3 halfway: the scores
    // rise evenly and scale to 0, 64, 128, 192, 255.
    const IndexRect r(0, 0, 5, 3);
    AnalysisState s(r, 2);
    HandMadeCellModes modes(cellRectOf(r, 2));
    for (int c = 0; c < kAnalysisChannels; ++c)
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 1; ++j)
                modes.set(c, i, j, {lastMode(3, std::int32_t(1) << (4 * i))});

    ASSERT_TRUE(updateGradient(s.state, modes.cells(), true, ProgressSpan()));

    const int squareByte[5] = {0, 64, 128, 192, 255};
    for (int y = 0; y <= 5; ++y) {
        SCOPED_TRACE(y);
        // Byte 0 holds the greater of the squares above and below the pixel, byte 1 the lesser.
        const int below = squareByte[std::min(std::max(y, 1), 4)];
        const int above = squareByte[std::min(std::max(y, 1), 4) - 1];
        for (int x = -2; x <= 5; ++x) {
            EXPECT_NEAR(s.state.gradientImage(y, x)[0], below, 1);
            EXPECT_NEAR(s.state.gradientImage(y, x)[1], above, 1);
        }
    }
}

TEST(GradientUpdater, EqualScoresGiveScaleOneAndZeroBytes)
{
    const IndexRect r(0, 0, 6, 6);
    AnalysisState s(r, 3);
    HandMadeCellModes modes(cellRectOf(r, 3));
    modes.setEverywhere({lastMode(3, 40)});
    ASSERT_TRUE(updateGradient(s.state, modes.cells(), true, ProgressSpan()));
    EXPECT_EQ(s.state.gradientScale, 1.0f);
    EXPECT_TRUE(blitz::all(0 == plane(s.state, 0)));
    EXPECT_TRUE(blitz::all(0 == plane(s.state, 1)));
}

// A textured image with regions, whose histograms have many modes and zero counts.
void addTexture(AnalysisState& s)
{
    const IndexRect r = s.state.analysisRect;
    std::mt19937 random(3);
    for (int y = r.lboundRow; y <= r.uboundRow; ++y)
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
            for (int k = 0; k < kAnalysisChannels; ++k) {
                const int base = ((y / 17 + x / 11 + k) % 3) * 90;
                s.state.analysisImage(y, x)[k] = std::uint8_t(base + int(random() % 40));
            }
}

TEST(GradientUpdater, ResultDoesNotDependOnTheNumberOfWorkers)
{
    const IndexRect r(3, 5, 3 + 149, 5 + 36); // three bands
    std::vector<blitz::Array<GradientRecord, 2>> results;
    std::vector<float> scales;
    for (const int processors : {1, 2, 7}) {
        AnalysisState s(r, 2);
        addTexture(s);
        const fixture::BuiltCellModes modes(s.state, 1.1f);
        orvane::utility::ForcedProcessorCount forced(processors);
        ASSERT_TRUE(updateGradient(s.state, modes.cells(), true, ProgressSpan()));
        results.push_back(s.state.gradientImage.copy());
        scales.push_back(s.state.gradientScale);
    }
    EXPECT_TRUE(std::isfinite(scales[0]));
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(scales[i], scales[0]);
        for (int byte = 0; byte < 2; ++byte)
            EXPECT_TRUE(blitz::all(results[i][byte] == results[0][byte])) << "byte " << byte;
    }
    // The texture gives a real spread of byte 0, so the comparison is not between blanks.
    blitz::Array<GradientRecord, 2> first = results[0];
    const blitz::Array<std::uint8_t, 2> priority = first[0];
    EXPECT_LT(blitz::min(priority), blitz::max(priority));
}

TEST(GradientUpdater, ReportsBandsOfSixtyFourRowsSharingTheirLastRow)
{
    // 130 rows from row 0: bands 0-64, 64-128 and 128-129, reported at the fraction of rows
    // handed out, between the checkpoint at 0.1 and the reports at 0.8 and 0.9.
    const IndexRect r(0, 0, 129, 4);
    AnalysisState s(r, 1);
    HandMadeCellModes modes(cellRectOf(r, 1));
    modes.setEverywhere({lastMode(3, 40)});
    ProgressRecorder receiver;
    orvane::utility::ForcedProcessorCount forced(1);

    ASSERT_TRUE(updateGradient(s.state, modes.cells(), true, spanOver(receiver, 0.0f, 1.0f)));

    ASSERT_EQ(receiver.reports(), 6);
    EXPECT_EQ(receiver.texts[0], classification::kGradientCheckpoint);
    EXPECT_FLOAT_EQ(receiver.fractions[0], 0.1f);
    const float passFrom = 0.1f;
    const float passTo = 0.6f;
    const float handedOut[3] = {0.0f, 64.0f / 129.0f, 128.0f / 129.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(receiver.fractions[std::size_t(1 + i)], passFrom + handedOut[i] * (passTo - passFrom), 1e-6f);
    EXPECT_FLOAT_EQ(receiver.fractions[4], 0.8f);
    EXPECT_FLOAT_EQ(receiver.fractions[5], 0.9f);
}

TEST(GradientUpdater, CancelInAWorkerStopsThePass)
{
    const IndexRect r(0, 0, 300, 20);
    AnalysisState s(r, 1);
    HandMadeCellModes modes(cellRectOf(r, 1));
    modes.setEverywhere({lastMode(3, 40)});
    // Report 1 comes from the span itself, 2 is the checkpoint, 3 the starter handing out the
    // first band, 4 the second band (the starter's, or the first worker's when it is quicker)
    // while a worker runs; of the five bands, the last is taken by a worker.
    for (const int cancelAt : {2, 3, 4, 7}) {
        ProgressRecorder receiver;
        receiver.cancelAtReport = cancelAt;
        orvane::utility::ForcedProcessorCount forced(2);
        EXPECT_THROW(updateGradient(s.state, modes.cells(), true, ProgressSpan(&receiver, 0.0f)), LmExCancel);
    }
}

} // namespace
