#include "engine/blending/palette/PaletteSteps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::matting;

TEST(PaletteSteps, SixteenBitSamplesReadAsStepsAndBackUnchanged)
{
    for (const double scale : {257.0, 32768.0 / 255.0}) {
        SCOPED_TRACE(scale);
        // A widened 8-bit sample is read as exactly its step.
        for (int v = 0; v <= 255; ++v)
            ASSERT_EQ(stepsOf(std::uint16_t(std::lround(v * scale)), scale), float(v)) << v;
        // Every sample keeps its place in the order and comes back as itself.
        float previous = -1.0f;
        for (int x = 0; x <= 65535; ++x) {
            const float steps = stepsOf(std::uint16_t(x), scale);
            ASSERT_GT(steps, previous) << x;
            ASSERT_EQ(sampleOfSteps<std::uint16_t>(steps, scale), x) << x;
            previous = steps;
        }
    }
    // 8-bit samples are their own steps.
    for (int v = 0; v <= 255; ++v)
        ASSERT_EQ(sampleOfSteps<std::uint8_t>(float(stepsOf(std::uint8_t(v), 1.0)), 1.0), v);
}
