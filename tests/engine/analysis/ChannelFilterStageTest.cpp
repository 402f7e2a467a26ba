/*
 * Runs the channel filter through the session state and checks what it publishes there and when it
 * runs again. The expected image comes from calling filterChannels directly with the state's
 * texture, maxBits and tPercent. The filterStage marker decides whether a second call does any
 * work, so a caller that changes a parameter has to reset the marker first.
 */
#include "engine/analysis/classification/ChannelFilterStage.h"

#include "engine/analysis/classification/ChannelFilter.h"
#include "engine/state/ClassificationState.h"

#include <gtest/gtest.h>

using classification::runRancour;

namespace {

blitz::Array<ImagePixel8, 2> gradientImage()
{
    // Bounds that do not start at 0 show whether the image's origin is carried over. The third
    // byte wraps modulo 256: r * c = 1200 becomes 176.
    blitz::Array<ImagePixel8, 2> image(blitz::Range(2, 40), blitz::Range(-3, 30));
    for (int r = 2; r <= 40; ++r)
        for (int c = -3; c <= 30; ++c)
            image(r, c) = ImagePixel8(std::uint8_t(r * 5), std::uint8_t((c + 3) * 7), std::uint8_t(r * c), 255);
    return image;
}

bool sameFeatures(const blitz::Array<AnalysisPixel, 2>& a, const blitz::Array<AnalysisPixel, 2>& b)
{
    // Element-wise comparison needs equal domains, so a mismatch has to return first.
    if (domainOf(a) != domainOf(b))
        return false;
    for (int k = 0; k < kAnalysisChannels; ++k)
        if (!blitz::all(a.extractComponent(std::uint8_t(), k, 6) == b.extractComponent(std::uint8_t(), k, 6)))
            return false;
    return true;
}

} // namespace

TEST(ChannelFilterStage, PublishesTheAnalysisImageAndResetsTheLaterStages)
{
    const auto image = gradientImage();
    ClassificationState state(image, nullptr, true);
    state.texture = 3;
    state.maxBits = 6;
    state.tPercent = 0.2f;
    state.stageParams.fill(kInitialClassificationParams);

    runRancour(state);

    EXPECT_TRUE(sameFeatures(state.analysisImage, classification::filterChannels(image, {3, 6, 0.2f})));
    EXPECT_EQ(state.analysisRect, IndexRect(2, -3, 40, 30));
    EXPECT_EQ(state.filterStage, 2);
    EXPECT_EQ(state.filterSourceReady, 0);
    EXPECT_EQ(state.filterSource.numElements(), 0);
    for (const ClassificationParams& p : state.stageParams)
        EXPECT_EQ(p, kUnsetClassificationParams);
}

TEST(ChannelFilterStage, ACurrentAnalysisImageIsKept)
{
    const auto image = gradientImage();
    ClassificationState state(image, nullptr, true);
    state.texture = 2;
    runRancour(state);
    const AnalysisPixel* published = state.analysisImage.data();
    // The first run has reset these, so they are filled again to reveal a second reset.
    state.stageParams.fill(kInitialClassificationParams);

    state.texture = 5; // without the marker reset, a changed parameter is not seen
    runRancour(state);
    EXPECT_EQ(state.analysisImage.data(), published);
    EXPECT_EQ(state.stageParams[0], kInitialClassificationParams);

    // Clearing the marker makes the next call filter again, now with texture 5.
    state.filterStage = 0;
    runRancour(state);
    EXPECT_NE(state.analysisImage.data(), published);
    EXPECT_TRUE(sameFeatures(state.analysisImage, classification::filterChannels(image, {5, state.maxBits, state.tPercent})));
}
