/*
 * Checks that applying a variable table copies effective values, not stored ones, into a
 * classification state: its parameter record and its separate texture, tPercent and maxBits
 * members. One test uses the defaults of a 4000 by 3000 session, the other passes analysis
 * parameters in and follows them into the values that depend on them.
 */
#include "VariableSessionFixture.h"

#include "engine/state/ClassificationState.h"

#include <gtest/gtest.h>

namespace {

// The image comes first because the state is initialised from it.
struct ApplyTarget {
    blitz::Array<ImagePixel8, 2> image{4, 5};
    ClassificationState state{image, nullptr, true};
};

} // namespace

TEST(VariableApply, CopiesTheEffectiveValuesIntoTheState)
{
    VariableSession s(3000, 4000);
    ApplyTarget target;
    ClassificationState& state = target.state;
    LmApplyVariables(s.table, state);

    const ClassificationParams& p = state.params;
    EXPECT_EQ(p.colourBits, 4);
    EXPECT_EQ(p.floatA, kInitialClassificationParams.floatA) << "spare fields are left alone";
    EXPECT_EQ(p.floatB, kInitialClassificationParams.floatB);
    EXPECT_EQ(p.featureTol, 1.05f);
    EXPECT_NEAR(p.imageTol, 2.027919f, 1e-6f);
    EXPECT_EQ(p.focus, 0.0f);
    EXPECT_EQ(p.floatC, 0.0f);
    EXPECT_EQ(p.interpolation, 0);
    // The width of 11 times sqrt(2) for the medium filter is about 15.6, rounded up to 16.
    EXPECT_EQ(p.resolution, 16);
    EXPECT_EQ(p.overlap, 1);
    EXPECT_EQ(p.intD, 4);
    EXPECT_EQ(p.inFocusEdgeWidth, 11);
    EXPECT_EQ(p.blendMode, 2);
    EXPECT_EQ(p.fgSampling, 1);
    EXPECT_EQ(p.bgSampling, 1);
    // The state receives the effective 15, although the variable's text shows 16.
    EXPECT_EQ(state.texture, 15);
    EXPECT_EQ(state.tPercent, 1.0f / 6.0f);
    EXPECT_EQ(state.maxBits, 7);
}

TEST(VariableApply, CarriesTheAnalysisParametersThroughTheirDependents)
{
    // Tolerance 0 is fraction 1 and so gives the upper bound of imageTol, 4.
    LmAnalysisParams given{0.0f, 4, 2, 0};
    VariableSession s(3000, 4000, &given);
    ApplyTarget target;
    LmApplyVariables(s.table, target.state);

    const ClassificationParams& p = target.state.params;
    EXPECT_NEAR(p.imageTol, 4.0f, 1e-5f);
    EXPECT_EQ(p.inFocusEdgeWidth, 4);
    EXPECT_EQ(p.colourBits, 3);          // 4 lowered by contrast 2
    EXPECT_EQ(target.state.maxBits, 6);  // 7 lowered by contrast 2
    EXPECT_EQ(p.resolution, 4);          // ceil(4 x 2^0) = 4
    EXPECT_EQ(target.state.texture, 2);  // ceil(4 x 2^-0.5) - 1 = 2
}
