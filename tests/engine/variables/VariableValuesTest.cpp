/*
 * Pins down the arithmetic of the single variable types: linear and logarithmic scales between a
 * value and its fraction, named values, and the comparison with a snapshot. The later tests use a
 * whole table, because its dependent variables compute their effective value from the edge width,
 * contrast or texture filter at the moment they are read. Tests write the stored value directly
 * and then read back the effective value or the text.
 */
#include "engine/variables/Variables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

using namespace lorimat;

namespace {
const float notANumber = std::numeric_limits<float>::quiet_NaN();
}

TEST(VariableValues, TruncateToIntNeverLeavesTheIntRange)
{
    // Values beyond the range stop at its ends and NaN becomes 0; a plain cast would be undefined
    // for them. The input is a double because a float cannot hold 2147483647 exactly.
    struct Case {
        double in;
        int out;
    } cases[] = {
        {2.7, 2}, {-2.7, -2}, {2147483647.0, INT_MAX}, {1e10, INT_MAX}, {-1e10, INT_MIN},
        {-2147483648.0, INT_MIN}, {std::numeric_limits<double>::infinity(), INT_MAX}, {notANumber, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncateToInt(c.in), c.out) << c.in;
}

TEST(VariableValues, ScaledIntRoundsTheFractionHalfUp)
{
    // With bounds 0 and 2 the result is floor(2 x fraction + 0.5): 0.25 gives 1, 0.24 gives
    // floor(0.98) = 0, and -0.3 gives floor(-0.1) = -1, where truncation would give 0. Fractions
    // outside 0 to 1 are carried on beyond the bounds.
    struct Case {
        float fraction;
        int value;
    } cases[] = {
        {0.25f, 1}, {0.24f, 0}, {0.75f, 2}, {1.5f, 3}, {-0.3f, -1}, {1e12f, INT_MAX}, {notANumber, 0},
    };
    for (const Case& c : cases) {
        VarScaled<int, int> v(0, 2);
        v.setNormalised(c.fraction);
        EXPECT_EQ(v.get(), c.value) << c.fraction;
    }

    VarScaled<int, int> shifted(3, 5);
    shifted.setNormalised(0.5f);
    // Half of the way from 3 to 5.
    EXPECT_EQ(shifted.get(), 4);
    shifted.value = 1;
    // The value 1 lies one full range below the minimum: (1 - 3) / (5 - 3) = -1.
    EXPECT_FLOAT_EQ(shifted.getNormalised(), -1.0f) << "fractions are not clamped";
}

TEST(VariableValues, ScaledFloatMapsLinearlyWithoutRounding)
{
    VarScaled<float, float> v(0.0f, 0.5f);
    v.setNormalised(0.3f);
    EXPECT_FLOAT_EQ(v.get(), 0.15f);
    v.value = 1.0f / 6.0f;
    EXPECT_FLOAT_EQ(v.getNormalised(), 1.0f / 3.0f);
    EXPECT_EQ(v.valueText(), "0.166667");
    v.value = 3.0f;
    EXPECT_EQ(v.valueText(), "3");
}

TEST(VariableValues, LogScaleStoresLogarithmsOfTheBounds)
{
    VarLogScale<float, float> tol(1.0, 4.0);
    // The bounds are passed as plain values but kept as logarithms, so min is ln 1 = 0.
    EXPECT_EQ(tol.min, 0.0f);
    EXPECT_FLOAT_EQ(tol.max, std::log(4.0f));
    tol.setNormalised(0.51f);
    // exp(0.51 x ln 4) is 4 to the power 0.51.
    EXPECT_NEAR(tol.get(), 2.027919f, 1e-6f);
    EXPECT_EQ(tol.valueText(), "2.02792");
    tol.value = 4.0f;
    EXPECT_FLOAT_EQ(tol.getNormalised(), 1.0f);
    tol.value = 0.0f;
    // The logarithm of 0 is minus infinity, and it is passed on unclamped.
    EXPECT_EQ(tol.getNormalised(), -std::numeric_limits<float>::infinity());

    // An int log variable keeps the unrounded value and truncates only on get.
    VarLogScale<int, float> width(1.0, 32.0);
    width.value = 2.828427f;
    EXPECT_EQ(width.get(), 2);
    // The fraction comes from the stored float, since 32 to the power 0.3 is 2.828427; the
    // truncated 2 would give 0.2.
    EXPECT_NEAR(width.getNormalised(), 0.3f, 1e-6f);
    width.setNormalised(0.3f);
    EXPECT_NEAR(width.value, 2.828427f, 1e-5f);
    EXPECT_EQ(width.valueText(), "2");
}

TEST(VariableValues, MeaningMapNamesTheValuesInOrder)
{
    MeaningMap m(0, 2, {"low", "medium", "high"});
    m.value = 2;
    EXPECT_EQ(m.valueText(), "2=high");
    m.value = 5;
    // A value without a name, above or below the list, is shown as the bare number.
    EXPECT_EQ(m.valueText(), "5");
    m.value = -1;
    EXPECT_EQ(m.valueText(), "-1");
    // The new name goes to the next value after the list, 3, even though the range was declared as
    // 0 to 2.
    m.addMeaning("extreme");
    m.value = 3;
    EXPECT_EQ(m.valueText(), "3=extreme");
}

TEST(VariableValues, SnapshotTracksTheEffectiveValue)
{
    VarScaled<int, int> v(0, 10);
    v.value = 4;
    v.snapshot();
    EXPECT_FALSE(v.changed());
    v.setNormalised(0.42f); // rounds to the same 4
    EXPECT_FALSE(v.changed());
    v.setNormalised(0.5f);
    EXPECT_TRUE(v.changed());
    std::ostringstream out;
    v.print(out);
    // The snapshot value is printed first, then the current one.
    EXPECT_EQ(out.str(), "4, 5");

    // The int log variable compares its truncated value, not the stored float.
    VarLogScale<int, float> width(1.0, 32.0);
    width.value = 11.0485f;
    width.snapshot();
    width.value = 11.0f;
    EXPECT_FALSE(width.changed());

    VarScaled<float, float> f(0.0f, 1.0f);
    f.value = 0.5f;
    f.snapshot();
    f.value = notANumber;
    // A plain inequality test would report a change here, since NaN is unequal to everything.
    EXPECT_FALSE(f.changed()) << "a NaN counts as unchanged";
    f.value = 0.25f;
    EXPECT_TRUE(f.changed());
}

// The dependent variables read the edge width and contrast of their table.
class DependentVariables : public ::testing::Test {
protected:
    Variables table;
};

TEST_F(DependentVariables, ColourBitsFallWithTheContrastWithin0To8)
{
    // The effective count is stored + 1 - contrast, held within 0 to 8: 4 with contrast 2 gives 3,
    // 0 with contrast 2 would be -1 and gives 0, and 11 with contrast 0 would be 12 and gives 8.
    // INT_MIN checks that the subtraction does not wrap round to a large count.
    struct Case {
        int stored;
        int contrast;
        int effective;
    } cases[] = {{4, 1, 4}, {4, 2, 3}, {4, 0, 5}, {0, 2, 0}, {11, 0, 8}, {INT_MIN, 2, 0}};
    for (const Case& c : cases) {
        table.edgeContrast.value = c.contrast;
        table.colourBits.value = c.stored;
        table.maxBits.value = c.stored;
        EXPECT_EQ(table.colourBits.get(), c.effective) << c.stored << " " << c.contrast;
        EXPECT_EQ(table.maxBits.get(), c.effective) << c.stored << " " << c.contrast;
    }
}

TEST_F(DependentVariables, SmoothingGrowsWithWidthAndTexture)
{
    table.inFocusEdgeWidth.value = 2.0f;
    table.textureFilter.value = 1;
    // Width 2 with the medium filter is multiplied by the stored factor and sqrt(2), rounded up
    // and lowered by 1: factor 2 gives 5.66, then 6, then 5. The text shows the number before the
    // 1 is taken off. The factor 0.95, just under 1, switches smoothing off.
    struct Case {
        float stored;
        int effective;
        const char* text;
    } cases[] = {{0.95f, 0, "Off"}, {1.0f, 2, "3"}, {2.0f, 5, "6"}, {8.0f, 22, "23"}};
    for (const Case& c : cases) {
        table.texture.value = c.stored;
        EXPECT_EQ(table.texture.get(), c.effective) << c.stored;
        EXPECT_EQ(table.texture.valueText(), c.text) << c.stored;
    }
    table.textureFilter.value = 0; // 2 * 2^-0.5 = 1.41, ceil 2, less 1 -> at least 1
    table.texture.value = 1.0f;
    EXPECT_EQ(table.texture.get(), 1);
}

TEST_F(DependentVariables, RfSpacingKeepsItsSingleAndDoubleSteps)
{
    table.inFocusEdgeWidth.value = 2.0f;
    // The spacing is width x stored x 2^(filter / 2), rounded up: filter 0 keeps 2, filter 1 turns
    // 2.83 into 3, and filter 2 doubles 2 to 4.
    struct Case {
        int texture;
        float stored;
        float effective;
    } cases[] = {
        {1, 1.0f, 3.0f},
        {0, 1.0f, 2.0f},
        // The top of the range: 2 x 5.656854 x sqrt(2) comes to just under 16.
        {1, 5.656854f, 16.0f},
        {2, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        table.textureFilter.value = c.texture;
        table.resolution.value = c.stored;
        EXPECT_EQ(table.resolution.get(), c.effective) << c.texture << " " << c.stored;
    }
}

TEST_F(DependentVariables, FollowTheirInputsIntoChanged)
{
    table.commitAll();
    EXPECT_FALSE(table.colourBits.changed());
    EXPECT_FALSE(table.resolution.changed());
    // The stored bit counts are not touched; the change shows because the comparison reads the
    // effective values, which now come out one lower.
    table.edgeContrast.value = 2;
    EXPECT_TRUE(table.colourBits.changed());
    EXPECT_TRUE(table.maxBits.changed());
    // The filter's factor grows from sqrt(2) to 2, and the resolution with it.
    table.textureFilter.value = 2;
    EXPECT_TRUE(table.resolution.changed());
}
