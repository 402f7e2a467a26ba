/*
 * Checks how a progress span maps its own 0..1 onto part of its parent's range and reports the
 * result.
 */
#include "engine/base/Progress.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ProgressSpan, MapsAndNests)
{
    ProgressRecorder r;
    ProgressSpan whole(&r, 0.25f);
    ASSERT_EQ(r.fractions.size(), 1u);
    EXPECT_FLOAT_EQ(r.fractions[0], 0.25f);

    // Taking a part moves the parent's position to the part's end at once, so the next part would
    // begin at 0.9.
    ProgressSpan step = whole.sub(0.9f);
    EXPECT_FLOAT_EQ(step.from(), 0.25f);
    EXPECT_FLOAT_EQ(step.to(), 0.9f);
    EXPECT_FLOAT_EQ(step.current(), 0.0f);
    EXPECT_FLOAT_EQ(whole.current(), 0.9f);
    EXPECT_EQ(r.fractions.size(), 1u) << "sub reports nothing";

    // A span over [0.3, 0.9] set to 0.5 reports 0.6.
    ProgressSpan outer(&r, 0.3f);
    ProgressSpan s = outer.sub(0.9f);
    s.set(0.5f);
    EXPECT_FLOAT_EQ(r.fractions.back(), 0.6f);
}

TEST(ProgressSpan, WithoutReceiverIgnoresSet)
{
    ProgressSpan none(nullptr, 0.0f);
    // Without a receiver the position does not move either.
    none.set(0.7f);
    EXPECT_FLOAT_EQ(none.current(), 0.0f);
    ProgressSpan child = none.sub(0.5f);
    EXPECT_EQ(child.receiver(), nullptr);
}
