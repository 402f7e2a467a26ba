/*
 * Checks the three steps that shape an outline (smoothing, simplification and corner rounding)
 * separately, on polylines small enough to work out by hand. A polyline is a list of (row, column)
 * points, and a ring repeats its first point as its last. Smoothing writes a float polyline from
 * an integer one, while the other two steps change their polyline in place, so tests that need the
 * input again work on a copy. Computed coordinates are compared with a tolerance; simplification
 * keeps a subset of its input points, so its results are compared exactly.
 */
#include "engine/analysis/outlines/ContourSmoothing.h"
#include "engine/analysis/outlines/CornerRounding.h"
#include "engine/analysis/outlines/PolylineSimplification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const IntPolyline kUnitSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};

// The size check comes first because the loop indexes both polylines up to the expected size. A
// failed ASSERT leaves just this helper, so the calling test carries on with its next check.
void expectNear(const FloatPolyline& actual, const FloatPolyline& expected, float tolerance = 1e-6f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(actual[k].row, expected[k].row, tolerance) << "point " << k;
        EXPECT_NEAR(actual[k].column, expected[k].column, tolerance) << "point " << k;
    }
}

FloatPolyline smoothed(ContourSmoother smoother, const IntPolyline& input)
{
    FloatPolyline output;
    smoothContour(smoother, output, input);
    return output;
}

constexpr float kThird = 1.0f / 3.0f;
// 45 degrees is half the turn at a right angle: 0.4 / 0.70710678 = 0.56568542.
constexpr float kCut = 0.56568542f; // 0.4 / cos(45 degrees)

} // namespace

TEST(OutlineSmoothing, EverySmootherOnTheClosedUnitSquare)
{
    // The vertex smoothers weigh each corner against its two neighbours. For 1-2-1 at (0, 1),
    // between (0, 0) and (1, 1), the row is (0 + 2*0 + 1) / 4 = 0.25 and the column (0 + 2*1 + 1)
    // / 4 = 0.75. With 1-3-1 the divisor is 5, giving 0.2 and 0.8. These rings start at the
    // smoothed second vertex, not at the smoothed start point.
    const struct {
        ContourSmoother smoother;
        FloatPolyline expected;
    } cases[] = {
        {ContourSmoother::Midpoints, {{0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0}, {0, 0.5f}}},
        {ContourSmoother::CornerCutThird,
         {{0, kThird}, {0, 2 * kThird}, {kThird, 1}, {2 * kThird, 1}, {1, 2 * kThird}, {1, kThird},
          {2 * kThird, 0}, {kThird, 0}, {0, kThird}}},
        {ContourSmoother::CornerCutQuarter,
         {{0, 0.25f}, {0, 0.75f}, {0.25f, 1}, {0.75f, 1}, {1, 0.75f}, {1, 0.25f}, {0.75f, 0}, {0.25f, 0}, {0, 0.25f}}},
        {ContourSmoother::Vertex121, {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}}},
        {ContourSmoother::Vertex131, {{0.2f, 0.8f}, {0.8f, 0.8f}, {0.8f, 0.2f}, {0.2f, 0.2f}, {0.2f, 0.8f}}},
        {ContourSmoother::Vertex141,
         {{1 / 6.0f, 5 / 6.0f}, {5 / 6.0f, 5 / 6.0f}, {5 / 6.0f, 1 / 6.0f}, {1 / 6.0f, 1 / 6.0f}, {1 / 6.0f, 5 / 6.0f}}},
        {ContourSmoother::PlainCopy, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.smoother));
        const FloatPolyline out = smoothed(c.smoother, kUnitSquare);
        expectNear(out, c.expected);
        // The tolerance in expectNear would accept a closing point that is off by a rounding
        // error, so closedness needs its own check.
        EXPECT_TRUE(isClosed(out)) << "the closing point must be an exact copy";
    }
}

TEST(OutlineSmoothing, OpenPolylinesKeepTheirEnds)
{
    // The segment has no inner vertex, so the vertex smoothers return it unchanged. The bend has
    // one, (0, 2), which 1-2-1 moves to ((0 + 0 + 2) / 4, (0 + 4 + 2) / 4) = (0.5, 1.5) while both
    // ends stay put.
    const IntPolyline segment = {{0, 0}, {2, 4}};
    const IntPolyline bend = {{0, 0}, {0, 2}, {2, 2}};
    const struct {
        ContourSmoother smoother;
        const IntPolyline& input;
        FloatPolyline expected;
    } cases[] = {
        {ContourSmoother::Midpoints, segment, {{0, 0}, {1, 2}, {2, 4}}},
        {ContourSmoother::CornerCutThird, segment, {{0, 0}, {2 * kThird, 4 * kThird}, {4 * kThird, 8 * kThird}, {2, 4}}},
        {ContourSmoother::CornerCutQuarter, segment, {{0, 0}, {0.5f, 1}, {1.5f, 3}, {2, 4}}},
        {ContourSmoother::Vertex121, segment, {{0, 0}, {2, 4}}},
        {ContourSmoother::Vertex141, segment, {{0, 0}, {2, 4}}},
        {ContourSmoother::PlainCopy, segment, {{0, 0}, {2, 4}}},
        {ContourSmoother::Vertex121, bend, {{0, 0}, {0.5f, 1.5f}, {2, 2}}},
        {ContourSmoother::Midpoints, bend, {{0, 0}, {0, 1}, {1, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.smoother));
        expectNear(smoothed(c.smoother, c.input), c.expected);
    }
}

TEST(OutlineSmoothing, MidpointModesZeroToFiveChooseASmootherAndAllOthersCopy)
{
    EXPECT_EQ(smootherForMidpointMode(0), ContourSmoother::Midpoints);
    EXPECT_EQ(smootherForMidpointMode(2), ContourSmoother::CornerCutQuarter);
    EXPECT_EQ(smootherForMidpointMode(5), ContourSmoother::Vertex141);
    // 6 is the first value above the range and -1 the first below it; INT32_MIN covers the far end
    // of the negative side.
    for (std::int32_t mode : {6, 10, -1, INT32_MIN})
        EXPECT_EQ(smootherForMidpointMode(mode), ContourSmoother::PlainCopy) << mode;
}

TEST(OutlineSimplification, DropsPointsWithinTheToleranceOfTheChord)
{
    // Working storage handed to each call in turn. It must come back empty, which the last check
    // confirms.
    std::vector<std::size_t> stack;
    // A point 0.5 off a chord of length 4 goes at tolerance 0.6 and stays at 0.4.
    const FloatPolyline bump = {{0, 0}, {0.5f, 2}, {0, 4}};
    FloatPolyline loose = bump;
    simplifyPolyline(loose, stack, 0.6f);
    EXPECT_EQ(loose, (FloatPolyline{{0, 0}, {0, 4}}));
    FloatPolyline tight = bump;
    simplifyPolyline(tight, stack, 0.4f);
    EXPECT_EQ(tight, bump);

    // At tolerance 0 only points exactly on the chord go; the ends always stay.
    FloatPolyline staircase = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}};
    // (0, 1) lies on the chord from (0, 0) to (0, 2), and (1, 2) on the one from (0, 2) to (2, 2),
    // so both go. The corners (0, 2) and (2, 2) lie off the chords that would skip them and stay.
    simplifyPolyline(staircase, stack, 0.0f);
    EXPECT_EQ(staircase, (FloatPolyline{{0, 0}, {0, 2}, {2, 2}, {2, 3}}));
    EXPECT_TRUE(stack.empty());
}

TEST(OutlineSimplification, ClosedPolylineKeepsStartSplitPointAndClosingPoint)
{
    std::vector<std::size_t> stack;
    FloatPolyline square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Start and closing point coincide, so they span no chord to measure against. The point
    // farthest from the start, (1, 1), splits the ring in two and stays even at a tolerance far
    // larger than the square.
    simplifyPolyline(square, stack, 100.0f);
    EXPECT_EQ(square, (FloatPolyline{{0, 0}, {1, 1}, {0, 0}}));

    // The integer form, as the patch outlines use it: a traced 2 x 3 rectangle keeps its corners.
    IntPolyline rectangle = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
    // The farthest point from (0, 0) is (2, 3). The corners (0, 3) and (2, 0) are 6 / sqrt(13),
    // about 1.66, off the diagonal between them and stay at 0.1, while the points along the sides
    // are at distance 0 from their side and go.
    simplifyPolyline(rectangle, stack, 0.1f);
    EXPECT_EQ(rectangle, (IntPolyline{{0, 0}, {0, 3}, {2, 3}, {2, 0}, {0, 0}}));
    EXPECT_TRUE(stack.empty());
}

TEST(OutlineCornerRounding, CutsBackAlongBothEdgesLimitedToAQuarterEdge)
{
    // A corner becomes two points, each set back along its edge by 0.4 / cos(half the turn), but
    // by no more than a quarter of that edge. Going straight on, the cosine is 1, so the cut is
    // 0.4 and 4 becomes 3.6 and 4.4. With unit edges the limit of 0.25 replaces 0.566. At a
    // reversal the half turn is 90 degrees and the cosine 0, so there is no usable cut. The closed
    // square also has its start corner rounded, so its ring begins at the first cut of (0, 4).
    const struct {
        const char* name;
        FloatPolyline input;
        FloatPolyline expected;
    } cases[] = {
        {"right angle, long edges", {{0, 0}, {0, 10}, {10, 10}}, {{0, 0}, {0, 10 - kCut}, {kCut, 10}, {10, 10}}},
        {"right angle, unit edges", {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 0.75f}, {0.25f, 1}, {1, 1}}},
        {"straight on", {{0, 0}, {0, 4}, {0, 8}}, {{0, 0}, {0, 3.6f}, {0, 4.4f}, {0, 8}}},
        {"reversal keeps its vertex", {{0, 0}, {0, 2}, {0, 1}}, {{0, 0}, {0, 2}, {0, 1}}},
        {"zero-length edge keeps its vertex once", {{0, 0}, {0, 2}, {0, 2}, {2, 2}}, {{0, 0}, {0, 2}, {2, 2}}},
        {"closed square",
         {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}},
         {{0, 4 - kCut}, {kCut, 4}, {4 - kCut, 4}, {4, 4 - kCut}, {4, kCut}, {4 - kCut, 0}, {kCut, 0}, {0, kCut},
          {0, 4 - kCut}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatPolyline p = c.input;
        roundCorners(0.4f, p);
        // Near 10 neighbouring floats are about 1e-6 apart, so the default tolerance would leave
        // hardly any room for rounding.
        expectNear(p, c.expected, 1e-5f);
        EXPECT_EQ(isClosed(p), isClosed(c.input));
    }
}

TEST(OutlineCornerRounding, ASecondPassRoundsTheCornersTheFirstMade)
{
    FloatPolyline p = {{0, 0}, {0, 10}, {10, 10}};
    roundCorners(0.4f, p);
    roundCorners(0.4f, p);
    // Each of the two 45-degree corners becomes two points; the short middle edge (0.8 long)
    // limits the cut on that side to a quarter of it.
    ASSERT_EQ(p.size(), 6u);
    // Each new corner turns by 45 degrees, and cos(22.5 degrees) = sqrt((1 + cos(45 degrees)) /
    // 2), about 0.924, which makes the cut about 0.433. It applies on the long edges; on the
    // middle edge the limit is 0.8 / 4 = 0.2, or a quarter of kCut in each coordinate.
    const float cut = 0.4f / std::sqrt(0.5f * (1.0f + std::sqrt(0.5f)));
    expectNear(p,
               {{0, 0}, {0, 10 - kCut - cut}, {0.25f * kCut, 10 - 0.75f * kCut}, {0.75f * kCut, 10 - 0.25f * kCut},
                {kCut + cut, 10}, {10, 10}},
               1e-5f);
}
