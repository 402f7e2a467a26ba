/*
 * Checks how a record of analysis parameters enters the variable table and comes back out in the
 * session's published record and texts. A test builds a session of 3000 by 4000, whose constructor
 * commits its values, and then applies a record to it or passes one in at construction. A star at
 * the end of a text marks a value whose effective value differs from the committed one.
 */
#include "VariableSessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The record a 4000 x 3000 session publishes after construction.
LmAnalysisParams defaults()
{
    // Tolerance is one minus the fraction of imageTol, so the default fraction 0.51 is published
    // as 0.49. The width 11 is the whole part of the stored 11.0485.
    return LmAnalysisParams{1.0f - 0.51f, 11, 1, 1};
}

} // namespace

TEST(VariableAnalysisParams, MarkWhatTheyChange)
{
    VariableSession s(3000, 4000);
    LmAnalysisParams p = defaults();
    // Tolerance 1 means fraction 0, which puts imageTol at its lower bound of 1.
    p.tolerance = 1.0f;
    p.edgeContrast = 2;
    LmSetAnalysisParamsImpl(s.session, s.table, p);

    EXPECT_EQ(s.table.imageTol.get(), 1.0f);
    EXPECT_EQ(s.text("imageTol"), "1*");
    EXPECT_EQ(s.record("imageTol").normalised, 0.0f);
    EXPECT_EQ(s.text("edgeContrast"), "2=high*");
    EXPECT_EQ(s.record("edgeContrast").normalised, 1.0f);
    // Neither bit count is set by the record. Raising the contrast from 1 to 2 lowers both by one,
    // from 4 to 3 and from 7 to 6, and so they are starred too.
    EXPECT_EQ(s.text("#colourBits"), "3*");
    EXPECT_EQ(s.text("#maxBits"), "6*");
    EXPECT_EQ(s.text("textureFilter"), "1=medium");
    EXPECT_EQ(s.text("#resolution"), "16");
    EXPECT_EQ(s.session.params.tolerance, 1.0f);
    EXPECT_EQ(s.session.params.edgeContrast, 2);
}

TEST(VariableAnalysisParams, ThePublishedRecordChangesNothing)
{
    VariableSession s(3000, 4000);
    LmSetAnalysisParamsImpl(s.session, s.table, s.session.params);
    for (int k = 0; k < s.session.variableCount; ++k) {
        std::string text = s.session.variables[k].text;
        EXPECT_FALSE(text.ends_with('*')) << s.session.variables[k].name << " " << text;
    }
    // The stored width is now the whole number the record carried.
    EXPECT_EQ(s.table.inFocusEdgeWidth.value, 11.0f);
}

TEST(VariableAnalysisParams, GivenAtConstructionAreCommitted)
{
    LmAnalysisParams p{0.2f, 4, 0, 2};
    // Parameters given here are applied before the constructor commits, so they become the
    // baseline and their texts carry no star.
    VariableSession s(3000, 4000, &p);
    EXPECT_EQ(s.text("edgeContrast"), "0=low");
    EXPECT_EQ(s.text("textureFilter"), "2=coarse");
    EXPECT_EQ(s.text("inFocusEdgeWidth"), "4");
    // Tolerance 0.2 is fraction 0.8 on a logarithmic scale from 1 to 4, hence 4 to the power 0.8.
    EXPECT_NEAR(s.table.imageTol.get(), std::pow(4.0f, 0.8f), 1e-5f);
    EXPECT_EQ(s.session.params.edgeWidth, 4u);
    EXPECT_EQ(s.session.params.tolerance, 0.2f);
}

// Records from project files may hold anything; each value is brought into its range
// before it reaches the filter sizes and their integer conversions.
TEST(VariableAnalysisParams, OutOfRangeValuesAreClamped)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // The resolution text follows the clamped width and filter: width 0 becomes 1, and 1 x 1.414
    // rounds up to 2; width 4000000000 becomes 32, and 45.25 rounds up to 46; filter 7 or more
    // becomes 2, which doubles 11 to 22.
    struct Case {
        LmAnalysisParams given;
        LmAnalysisParams inForce;
        float imageTol;
        const char* resolutionText;
    } cases[] = {
        {{-0.5f, 11, 1, 1}, {0.0f, 11, 1, 1}, 4.0f, "16"},
        {{1.5f, 11, 1, 1}, {1.0f, 11, 1, 1}, 1.0f, "16"},
        {{0.49f, 0, 1, 1}, {0.49f, 1, 1, 1}, 2.027919f, "2*"},
        {{0.49f, 4000000000u, 1, 1}, {0.49f, 32, 1, 1}, 2.027919f, "46*"},
        {{0.49f, 11, 7, 255}, {0.49f, 11, 2, 2}, 2.027919f, "22*"},
        {{-std::numeric_limits<float>::infinity(), 11, 1, 1}, {0.0f, 11, 1, 1}, 4.0f, "16"},
    };
    for (const Case& c : cases) {
        // A fresh session for each case keeps the stars relative to the defaults and not to the
        // previous case.
        VariableSession s(3000, 4000);
        LmSetAnalysisParamsImpl(s.session, s.table, c.given);
        const LmAnalysisParams& p = s.session.params;
        EXPECT_EQ(p.tolerance, c.inForce.tolerance) << c.given.tolerance;
        EXPECT_EQ(p.edgeWidth, c.inForce.edgeWidth) << c.given.edgeWidth;
        EXPECT_EQ(p.edgeContrast, c.inForce.edgeContrast);
        EXPECT_EQ(p.textureFilter, c.inForce.textureFilter);
        EXPECT_NEAR(s.table.imageTol.get(), c.imageTol, 1e-5f) << c.given.tolerance;
        EXPECT_EQ(s.table.inFocusEdgeWidth.get(), static_cast<int>(c.inForce.edgeWidth));
        EXPECT_EQ(s.table.edgeContrast.get(), c.inForce.edgeContrast);
        EXPECT_EQ(s.table.textureFilter.get(), c.inForce.textureFilter);
        EXPECT_EQ(s.text("#resolution"), c.resolutionText) << c.given.edgeWidth << " " << int(c.given.textureFilter);
    }

    // A tolerance that is not a number leaves the tolerance in force.
    VariableSession s(3000, 4000);
    LmAnalysisParams p = defaults();
    p.tolerance = notANumber;
    // The contrast changes in the same record to show that a NaN tolerance does not make the call
    // reject the other values.
    p.edgeContrast = 2;
    LmSetAnalysisParamsImpl(s.session, s.table, p);
    EXPECT_NEAR(s.table.imageTol.get(), 2.027919f, 1e-6f);
    EXPECT_EQ(s.text("imageTol"), "2.02792");
    EXPECT_NEAR(s.session.params.tolerance, 0.49f, 1e-6f);
    EXPECT_EQ(s.text("edgeContrast"), "2=high*");
}
