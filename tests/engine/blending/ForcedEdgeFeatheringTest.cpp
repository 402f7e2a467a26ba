#include "engine/blending/ForcedEdgeFeathering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/PixelStatus.h"
#include "engine/blending/FeatherField.h"
#include "tests/engine/ArrayOver.h"

namespace {

constexpr StatusByte kUnassigned = 0x01;
constexpr StatusByte kKeep = 0x02;
constexpr StatusByte kDelete = 0x04;

ForcedEdgeStroke stroke(float width, std::vector<StrokePoint> points) { return {width, std::move(points)}; }

// Workspace rows 0..9, columns 0..19: `upper` in rows 0-4, `lower` in rows 5-9. Input and
// output at scale s; the input an opaque (100, 150, 200), the output what blending left.
template <typename Format>
struct FeatherScene {
    using Pixel = typename Format::Pixel;
    int s;
    StatusArray status;
    blitz::Array<Pixel, 2> input;
    blitz::Array<Pixel, 2> output;
    Pixel before{1, 2, 3, 90};

    FeatherScene(int scale, StatusByte upper, StatusByte lower) : s(scale)
    {
        status.reference(arrayOver<StatusByte>(IndexRect(0, 0, 9, 19)));
        status(blitz::Range(0, 4), blitz::Range::all()) = upper;
        status(blitz::Range(5, 9), blitz::Range::all()) = lower;
        const IndexRect out(0, 0, 10 * s - 1, 20 * s - 1);
        input.reference(arrayOver<Pixel>(out));
        output.reference(arrayOver<Pixel>(out));
        input = Pixel(100, 150, 200, Format::fullScale);
        output = before;
    }

    int run(const std::vector<ForcedEdgeStroke>& strokes)
    {
        return featherForcedEdges<Format>(1.0f, output, input, status, {float(s), float(s)}, strokes);
    }

    bool untouched(int i, int j) const { return blitz::all(output(i, j) == before); }
};

TEST(ForcedEdgeFeathering, ResultSaysWhetherAnyStrokeWasDrawn)
{
    const StrokePoint a{5.5f, 2.0f}, b{5.5f, 17.0f};
    struct Case {
        const char* name;
        std::vector<ForcedEdgeStroke> strokes;
        StatusByte upper;
        int expected;
    };
    const Case cases[] = {
        {"no strokes", {}, kKeep, 1},
        {"one point", {stroke(1, {a})}, kKeep, 1},
        {"all points equal", {stroke(1, {a, a, a})}, kKeep, 1},
        {"no class on either side", {stroke(1, {a, b})}, kUnassigned, 1},
        {"a skipped stroke and a drawn one", {stroke(1, {a}), stroke(1, {a, b})}, kKeep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatherScene<Output8> scene(1, c.upper, c.upper == kKeep ? kDelete : kUnassigned);
        EXPECT_EQ(scene.run(c.strokes), c.expected);
        if (c.expected == 1) {
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 20; ++j)
                    ASSERT_TRUE(scene.untouched(i, j)) << i << ", " << j;
        }
    }
}

TEST(ForcedEdgeFeathering, SideIsProbedInTheStatusArrayNotTheOutputView)
{
    // The output view covers rows 0..3 only; the stroke lies at row 8.5, beyond it.
    FeatherScene<Output8> scene(1, kKeep, kDelete);
    scene.status(blitz::Range(7, 7), blitz::Range::all()) = kKeep;
    const IndexRect top(0, 0, 3, 19);
    const int result = featherForcedEdges<Output8>(1.0f, viewOf(scene.output, top), viewOf(scene.input, top),
                                                   scene.status, {1, 1}, {stroke(1, {{8.5f, 2}, {8.5f, 17}})});
    EXPECT_EQ(result, 0);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 20; ++j)
            EXPECT_TRUE(scene.untouched(i, j));
}

template <typename Format>
class FeatherRampTest : public ::testing::Test {};
using Formats = ::testing::Types<Output8, Output16, Output16Half>;
TYPED_TEST_SUITE(FeatherRampTest, Formats);

// The alpha of a pixel centre on the line, and the output format's full scale.
template <typename Format>
int lineAlpha()
{
    return Format::fullScale == 255 ? 127 : Format::fullScale == 0xffff ? 32768 : 16384;
}

TYPED_TEST(FeatherRampTest, AlphaRampsAcrossTheLineAndFadesOutBeyondItsEnds)
{
    using Format = TypeParam;
    const int full = Format::fullScale;
    for (int s : {1, 2})
        for (bool keepAbove : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << (keepAbove ? " Keep above" : " Delete above"));
            FeatherScene<Format> scene(s, keepAbove ? kKeep : kDelete, keepAbove ? kDelete : kKeep);
            // Width 1 in output pixels, reach 2s; the line runs through row 5s's centres.
            const int line = 5 * s;
            const float lineRow = float(line) + 0.5f;
            const int first = 2 * s, last = 17 * s;
            const int mid = 10 * s;
            scene.input(line, mid + 1)[3] = typename Format::Sample(full - 1);
            scene.input(line + 1, first - 1)[3] = typename Format::Sample(full - 1);
            EXPECT_EQ(scene.run({stroke(1.0f, {{lineRow, float(first)}, {lineRow, float(last)}})}), 0);

            const int above = keepAbove ? full : 0;
            const int below = keepAbove ? 0 : full;
            EXPECT_EQ(int(scene.output(line, mid)[3]), lineAlpha<Format>());
            for (int k = 1; k < 2 * s; ++k) { // one width and beyond, within the reach
                EXPECT_EQ(int(scene.output(line - k, mid)[3]), above) << k;
                EXPECT_EQ(int(scene.output(line + k, mid)[3]), below) << k;
            }
            for (int k : {-1, 0, 1})
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_EQ(scene.output(line + k, mid)[channel], scene.input(line + k, mid)[channel]);
            EXPECT_TRUE(scene.untouched(line - 2 * s, mid));
            EXPECT_TRUE(scene.untouched(line + 2 * s, mid));
            EXPECT_TRUE(scene.untouched(line, mid + 1)); // input not opaque

            // Half a width beyond either end the ramp is half faded into what was there.
            const auto halfFaded = [&](int capAlpha) {
                return int(std::trunc(0.5f * float(scene.before[3]) + float(capAlpha) * 0.5f));
            };
            for (int j : {first - 1, last}) {
                SCOPED_TRACE(j);
                EXPECT_EQ(int(scene.output(line, j)[3]), halfFaded(lineAlpha<Format>()));
                EXPECT_EQ(int(scene.output(line - 1, j)[3]), halfFaded(above));
                EXPECT_EQ(scene.output(line, j)[0], 50);
                EXPECT_EQ(scene.output(line, j)[1], 76);
                EXPECT_EQ(scene.output(line, j)[2], 101);
            }
            EXPECT_EQ(int(scene.output(line + 1, last)[3]), halfFaded(below));
            EXPECT_TRUE(scene.untouched(line + 1, first - 1)); // input not opaque
            EXPECT_TRUE(scene.untouched(line, first - 2));
            EXPECT_TRUE(scene.untouched(line, last + 1));
        }
}

TEST(FeatherField, ReachIsTwoWorkspaceRowsAtLeastAndFourWidthsAtMost)
{
    EXPECT_EQ(featherReach(12.0f, 4.0f), 12.0f);
    EXPECT_EQ(featherReach(6.0f, 4.0f), 8.0f);
    EXPECT_EQ(featherReach(1.0f, 4.0f), 4.0f);
}

TEST(FeatherField, TheValueSmallerInItsOwnWidthsWinsAndTheFirstOfEqualsStays)
{
    // Pixel (10, 5), centre row 10.5: 6 rows below a line at 4.5 (width 12: -0.5 widths),
    // 3 rows above one at 13.5 (width 4: +0.75 widths) and 3 rows below one at 7.5 (width 4).
    const auto far12 = [](FeatherField& f) { stampSegment(f, 12, 16, 1, {4.5f, 0}, {4.5f, 20}); };
    const auto near4Below = [](FeatherField& f) { stampSegment(f, 4, 8, 1, {13.5f, 0}, {13.5f, 20}); };
    const auto near4Above = [](FeatherField& f) { stampSegment(f, 4, 8, 1, {7.5f, 0}, {7.5f, 20}); };
    struct Case {
        const char* name;
        std::vector<std::function<void(FeatherField&)>> order;
        int expected;
    };
    const Case cases[] = {
        {"wide first", {far12, near4Below}, -4096},
        {"narrow first", {near4Below, far12}, -4096},
        {"equal, above first", {near4Above, near4Below}, -6144},
        {"equal, below first", {near4Below, near4Above}, 6144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatherField field(IndexRect(0, 0, 20, 20));
        for (const auto& stamp : c.order)
            stamp(field);
        EXPECT_EQ(field.at(10, 5), c.expected);
    }
}

TEST(FeatherField, FourWidthsAwayIsNeverStoredAsTheUnsetMarker)
{
    // Row 1's centre lies 3.99997 widths from the line: the value rounds to 32768, which no
    // set value may have, so the pixel stays unreached.
    FeatherField field(IndexRect(0, 0, 10, 10));
    stampSegment(field, 1.0f, 4.0f, 1, {5.49997f, 0}, {5.49997f, 10});
    EXPECT_EQ(field.at(1, 5), FeatherField::kUnset);
    EXPECT_EQ(field.at(2, 5), 24576);
    EXPECT_TRUE(std::none_of(field.touched().begin(), field.touched().end(),
                             [](const IndexPoint& p) { return p.row == 1; }));
}

TEST(FeatherField, JoinsFillTheOuterWedgeOfATurnOnly)
{
    // Right along row 5.5, then down column 10: the outer wedge is above and to the right
    // of the vertex, on the side the first segment's left normal points to.
    FeatherField field(IndexRect(0, 0, 20, 20));
    const StrokePoint p0{5.5f, 2}, v{5.5f, 10}, p1{13.5f, 10};
    stampSegment(field, 4, 8, 1, p0, v);
    stampSegment(field, 4, 8, 1, v, p1);
    EXPECT_EQ(field.at(3, 12), FeatherField::kUnset);
    stampDisc(field, 4, 8, 1, p0, v, p1);
    EXPECT_NEAR(field.at(3, 12), 8192.0 * std::hypot(2.0, 2.5) / 4.0, 1.0);
    EXPECT_EQ(field.at(7, 8), -3072); // inner side: the nearer segment's value stays

    // A straight vertex adds nothing.
    FeatherField straight(IndexRect(0, 0, 20, 20));
    stampDisc(straight, 4, 8, 1, {5.5f, 2}, {5.5f, 10}, {5.5f, 18});
    EXPECT_TRUE(straight.touched().empty());
}

TEST(ForcedEdgeFeathering, ClosedPolylineJoinsAtItsClosingVertexAndHasNoEndCaps)
{
    // A square around Keep, in Delete.
    FeatherScene<Output8> scene(1, kDelete, kDelete);
    scene.status(blitz::Range(6, 9), blitz::Range(6, 15)) = kKeep;
    const StrokePoint a{5.5f, 5.5f}, b{5.5f, 15.5f}, c{9.5f, 15.5f}, d{9.5f, 5.5f};
    EXPECT_EQ(scene.run({stroke(2.0f, {a, b, c, d, a})}), 0);
    // Outside the closing corner, as outside every other: reached by its join.
    EXPECT_FALSE(scene.untouched(4, 4));
    EXPECT_FALSE(scene.untouched(4, 16));
    // Above the closing vertex, where an end cap of the last segment would fade: the plain
    // ramp half a width out on the Delete side, a = 0.25.
    EXPECT_EQ(int(scene.output(4, 5)[3]), int(255.999f * 0.25f * 0.25f * (3.0f - 0.5f)));
    EXPECT_EQ(scene.output(4, 5)[0], 100);
}

} // namespace
