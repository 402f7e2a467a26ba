#include "engine/blending/MembraneOctavesBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/base/PixelStatus.h"
#include "engine/base/ProcessorCount.h"
#include "engine/blending/MedianOfFive.h"
#include "engine/blending/DistanceMap.h"
#include "tests/engine/ArrayOver.h"
#include "tests/engine/ProgressRecorder.h"

namespace {

constexpr StatusByte kUnassigned = 0x01;
constexpr StatusByte kKeep = 0x02;
constexpr StatusByte kDelete = 0x04;
constexpr StatusByte kSettled = 0x40;
constexpr StatusByte kInPass = 0x80;

TEST(MedianOfFive, MatchesTheMiddleOfASortForEveryOrdering)
{
    for (int code = 0; code < 5 * 5 * 5 * 5 * 5; ++code) {
        std::array<int, 5> v;
        for (int k = 0, c = code; k < 5; ++k, c /= 5)
            v[k] = c % 5;
        std::array<int, 5> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(medianOfFive(v[0], v[1], v[2], v[3], v[4]), sorted[2]) << code;
    }
}

// The colour units of a format for an 8-bit value, as the band estimates use them.
template <typename Format>
float formatUnits(int v8)
{
    if constexpr (Format::fullScale == 255)
        return float(v8);
    else if constexpr (Format::fullScale == 0xffff)
        return float(v8) * 257.0f;
    else
        return float(v8) * 128.50197f;
}

template <typename Format>
typename Format::Pixel widened(const ImagePixel8& p)
{
    typename Format::Pixel w;
    for (int k = 0; k < 4; ++k)
        w[k] = typename Format::Sample(formatUnits<Format>(p[k]));
    return w;
}

template <typename Format>
float alphaFactor()
{
    return Format::fullScale == 255 ? 255.99f : Format::fullScale == 0xffff ? 65535.988f : 32768.988f;
}

float quintic(float v) { return v * v * v * (v * (6.0f * v - 15.0f) + 10.0f); }

const ImagePixel8 kForeground(200, 120, 40, 255);
const ImagePixel8 kBackground(20, 60, 100, 255);
// A quarter of the way from the foreground to the background.
const ImagePixel8 kQuarterMix(155, 105, 55, 255);

// Workspace rows 0..h-1, columns 0..8: Keep in columns 0-2, undecided 3-5, Delete 6-8, all
// in the pass. The session image holds pure colours on either side and the quarter mix
// between; the input repeats it at output resolution in the format's units, opaque.
template <typename Format>
struct Scene {
    using Pixel = typename Format::Pixel;
    int scale;
    IndexRect workspace;
    blitz::Array<ImagePixel8, 2> session;
    blitz::Array<Pixel, 2> working;
    blitz::Array<Pixel, 2> input;
    blitz::Array<Pixel, 2> output;
    BlendPassInputs inputs;
    Pixel sentinel;

    // `colours`: Keep side, Delete side and the undecided columns between.
    Scene(int s, int rows = 6, std::uint8_t ratio = 255,
          const std::array<ImagePixel8, 3>& colours = {kForeground, kBackground, kQuarterMix})
        : scale(s), workspace(0, 0, rows - 1, 8)
    {
        inputs.status.reference(arrayOver<StatusByte>(workspace));
        session.reference(arrayOver<ImagePixel8>(workspace));
        working.reference(arrayOver<Pixel>(workspace));
        for (int i = 0; i <= workspace.uboundRow; ++i)
            for (int j = 0; j <= 8; ++j) {
                const bool keep = j <= 2, remove = j >= 6;
                inputs.status(i, j) = StatusByte((keep ? kKeep : remove ? kDelete : kUnassigned) | kInPass);
                session(i, j) = keep ? colours[0] : remove ? colours[1] : colours[2];
                working(i, j) = widened<Format>(session(i, j));
            }
        const IndexRect out(0, 0, rows * s - 1, 9 * s - 1);
        input.reference(arrayOver<Pixel>(out));
        output.reference(arrayOver<Pixel>(out));
        for (int i = 0; i <= out.uboundRow; ++i)
            for (int j = 0; j <= out.uboundColumn; ++j)
                input(i, j) = working(i / s, j / s);
        sentinel = Pixel(1, 2, 3, 4);
        output = sentinel;
        inputs.sessionImage.reference(session);
        inputs.regionRect = workspace;
        inputs.contextRect = workspace;
        inputs.scale = {float(s), float(s)};
        inputs.blendRatio.reference(arrayOver<std::uint8_t>(workspace));
        inputs.blendRatio = ratio;
        inputs.distances.reference(keepDeleteDistances(inputs.status));
        inputs.edgeSmoothness = 0.5f;
    }

    int run(BlendMethod method, ProgressSpan span = {})
    {
        return membraneOctavesBlend<Format>(output, input, working, inputs, method, span);
    }

    bool untouched(int i, int j) const { return blitz::all(output(i, j) == sentinel); }
};

template <typename Format>
class MembraneOctavesBlendTest : public ::testing::Test {};
using Formats = ::testing::Types<Output8, Output16, Output16Half>;
TYPED_TEST_SUITE(MembraneOctavesBlendTest, Formats);

constexpr BlendMethod kMethods[] = {BlendMethod::Membrane, BlendMethod::Octaves};

TYPED_TEST(MembraneOctavesBlendTest, DecidedNeighbourhoodsAreOpaqueInputOrTransparentBlack)
{
    using Format = TypeParam;
    for (int s : {1, 2})
        for (BlendMethod method : kMethods) {
            SCOPED_TRACE(testing::Message() << "scale " << s << " method " << int(method));
            Scene<Format> scene(s);
            EXPECT_EQ(scene.run(method), 0);
            // All four bilinear neighbours Keep: output columns up to 3s - 2.
            for (int j = 0; j <= 3 * s - 2; ++j) {
                typename Format::Pixel expected = scene.input(0, j);
                expected[3] = Format::fullScale;
                EXPECT_TRUE(blitz::all(scene.output(1, j) == expected)) << j;
            }
            // All four Delete: from column 6s + s - 1 on.
            for (int j = 7 * s - 1; j < 9 * s; ++j)
                EXPECT_TRUE(blitz::all(typename Format::Sample(0) == scene.output(1, j))) << j;
            if (s == 2) {
                // The first Delete column's left half samples the last undecided column:
                // E = 0.75, so the pixel is mixed, keeping an unmixed colour rather than black.
                EXPECT_GT(scene.output(1, 12)[0], 0);
            }
        }
}

TYPED_TEST(MembraneOctavesBlendTest, MixedPixelsUnmixByColourOrFeatherByGeometryAsTheRatioSays)
{
    using Format = TypeParam;
    const float a = alphaFactor<Format>();
    for (BlendMethod method : kMethods) {
        SCOPED_TRACE(int(method));
        // Centre undecided column, halfway between Keep and Delete (v = 0.5) and a quarter
        // of the way in colour. Ratio 255 trusts geometry alone: t = 0.5, and the colour is
        // over-unmixed to the quarter mix minus half the difference. Ratio 0 trusts the
        // colour (d far above twice the threshold): t = 0.25, giving the pure foreground.
        struct Case {
            std::uint8_t ratio;
            float t;
            std::array<int, 3> colour8;
        };
        const Case cases[] = {{255, 0.5f, {245, 135, 25}}, {0, 0.25f, {200, 120, 40}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.ratio));
            Scene<Format> scene(1, 6, c.ratio);
            scene.run(method);
            const auto& p = scene.output(2, 4);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(float(p[k]), std::trunc(formatUnits<Format>(c.colour8[k])), 1.0f) << k;
            EXPECT_NEAR(float(p[3]), std::trunc((1.0f - c.t) * a), 1.0f);
        }
    }
}

TYPED_TEST(MembraneOctavesBlendTest, ColourIsTrustedFromTheSameDistanceAsInEightBits)
{
    using Format = TypeParam;
    // Foreground and background 16 steps apart, on the confidence ramp that runs from 11.312
    // to 22.624 steps (ratio 0), so the colour and geometric estimates are mixed; a quarter mix
    // between them, halfway in geometry.
    const std::array<ImagePixel8, 3> colours = {ImagePixel8(100, 100, 100, 255), ImagePixel8(116, 100, 100, 255),
                                                ImagePixel8(104, 100, 100, 255)};
    for (BlendMethod method : kMethods) {
        SCOPED_TRACE(int(method));
        Scene<Output8> eightBit(1, 6, 0, colours);
        eightBit.run(method);
        Scene<Format> scene(1, 6, 0, colours);
        scene.run(method);
        EXPECT_NEAR(scene.output(2, 4)[3] / float(Format::fullScale), eightBit.output(2, 4)[3] / 255.0f, 1.5f / 255);
        EXPECT_NEAR(scene.output(2, 4)[0] / formatUnits<Format>(1), float(eightBit.output(2, 4)[0]), 1.0f);
    }
}

TYPED_TEST(MembraneOctavesBlendTest, AtScaleTwoAlphaFollowsTheBilinearGeometricTransparency)
{
    using Format = TypeParam;
    const float a = alphaFactor<Format>();
    Scene<Format> scene(2);
    scene.run(BlendMethod::Membrane);
    // Output column 8 samples workspace columns 3 and 4 with weights 0.25 and 0.75 (their
    // transparencies 0.25 and 0.5), column 9 columns 4 and 5 with 0.75 and 0.25.
    const float v8 = 0.25f * 0.25f + 0.75f * 0.5f;
    const float v9 = 0.75f * 0.5f + 0.25f * 0.75f;
    for (int r : {4, 5}) {
        EXPECT_NEAR(float(scene.output(r, 8)[3]), std::trunc((1.0f - quintic(v8)) * a), 1.0f);
        EXPECT_NEAR(float(scene.output(r, 9)[3]), std::trunc((1.0f - quintic(v9)) * a), 1.0f);
    }
}

TYPED_TEST(MembraneOctavesBlendTest, WritesOnlyOpaqueInputPixelsInThePassAndSettlesItsRows)
{
    using Format = TypeParam;
    for (int s : {1, 2})
        for (BlendMethod method : kMethods) {
            SCOPED_TRACE(testing::Message() << "scale " << s << " method " << int(method));
            Scene<Format> scene(s);
            scene.input(0, 4 * s)[3] = Format::fullScale - 1; // not opaque
            scene.inputs.status(3, 4) |= kSettled;           // blended by an earlier pass
            scene.inputs.status(4, 4) &= ~kInPass;           // not in this pass
            scene.inputs.status(4, 0) &= ~kInPass;           // nor this Keep pixel
            scene.run(method);

            EXPECT_TRUE(scene.untouched(0, 4 * s));
            for (int i = 3 * s; i < 5 * s; ++i)
                for (int j = 4 * s; j < 5 * s; ++j)
                    EXPECT_TRUE(scene.untouched(i, j)) << i << ", " << j;
            EXPECT_TRUE(scene.untouched(4 * s, 0));
            EXPECT_FALSE(scene.untouched(5 * s, 4 * s));

            // Every pixel of the pass is now settled; the in-pass mark stays for the driver.
            for (int i = 0; i <= 5; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const StatusByte st = scene.inputs.status(i, j);
                    EXPECT_EQ((st & kSettled) != 0, (st & kInPass) != 0 || (i == 3 && j == 4)) << i << ", " << j;
                }
        }
}

TYPED_TEST(MembraneOctavesBlendTest, RegionOutsideTheOutputViewStillSettlesItsFirstRow)
{
    using Format = TypeParam;
    Scene<Format> scene(1);
    scene.inputs.regionRect = IndexRect(3, 0, 5, 8);
    const IndexRect topRows(0, 0, 2, 8);
    membraneOctavesBlend<Format>(viewOf(scene.output, topRows), viewOf(scene.input, topRows), scene.working,
                                 scene.inputs, BlendMethod::Octaves, {});
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 8; ++j)
            EXPECT_TRUE(scene.untouched(i, j));
    for (int j = 0; j <= 8; ++j) {
        EXPECT_NE(scene.inputs.status(3, j) & kSettled, 0);
        EXPECT_EQ(scene.inputs.status(4, j) & kSettled, 0);
    }
}

TYPED_TEST(MembraneOctavesBlendTest, WithoutBoundaryPixelsOfOneSideTheMixIsFeatheredNotUnmixed)
{
    using Format = TypeParam;
    const float a = alphaFactor<Format>();
    // The context holds no Delete, or no Keep, so one estimate is unavailable: the pixel
    // keeps its colour and takes the geometric transparency (v = 0.5), though ratio 0 would
    // otherwise trust the colour alone.
    for (const IndexRect& context : {IndexRect(0, 0, 5, 5), IndexRect(0, 3, 5, 8)}) {
        Scene<Format> scene(1, 6, 0);
        scene.inputs.regionRect = IndexRect(0, 3, 5, 5);
        scene.inputs.contextRect = context;
        scene.run(BlendMethod::Octaves);
        const auto& p = scene.output(2, 4);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k], scene.input(2, 4)[k]);
        EXPECT_EQ(p[3], typename Format::Sample(std::trunc(0.5f * a)));
    }
}

TYPED_TEST(MembraneOctavesBlendTest, ReportsEverySixteenthRowAndLetsACancelThrough)
{
    using Format = TypeParam;
    for (BlendMethod method : kMethods) {
        SCOPED_TRACE(int(method));
        Scene<Format> scene(1, 40);
        ProgressRecorder recorder;
        scene.run(method, ProgressSpan(&recorder, 0.0f));
        // The estimates take the span up to their end; rows 0, 16 and 32 report (r + 1) / 40
        // of the rest.
        const float estimates = estimatesEnd(method);
        const std::size_t n = recorder.fractions.size();
        ASSERT_GE(n, 4u);
        for (std::size_t k = 0; k + 3 < n; ++k)
            EXPECT_LE(recorder.fractions[k], estimates + 1e-6f);
        for (int k = 0; k < 3; ++k) {
            const float f = float(16 * k + 1) / 40.0f;
            EXPECT_FLOAT_EQ(recorder.fractions[n - 3 + k], (1.0f - f) * estimates + f * 1.0f);
        }

        // The cancel from row 16's report leaves rows 0..16 written and the rest as they were.
        Scene<Format> cancelled(1, 40);
        ProgressRecorder canceller;
        canceller.cancelAtReport = int(n) - 1;
        EXPECT_THROW(cancelled.run(method, ProgressSpan(&canceller, 0.0f)), LmExCancel);
        EXPECT_FALSE(cancelled.untouched(16, 4));
        EXPECT_TRUE(cancelled.untouched(17, 4));
    }
}

TYPED_TEST(MembraneOctavesBlendTest, FifteenRowsFromRowOneReportNothingOfTheirOwn)
{
    using Format = TypeParam;
    Scene<Format> scene(1, 20);
    const IndexRect rows(1, 0, 15, 8);
    scene.inputs.regionRect = IndexRect(1, 0, 15, 8);
    ProgressRecorder recorder;
    membraneOctavesBlend<Format>(viewOf(scene.output, rows), viewOf(scene.input, rows), scene.working, scene.inputs,
                                 BlendMethod::Octaves, ProgressSpan(&recorder, 0.0f));
    ASSERT_FALSE(recorder.fractions.empty());
    // The Delete pyramid's last report.
    EXPECT_FLOAT_EQ(recorder.fractions.back(), estimatesEnd(BlendMethod::Octaves));
    EXPECT_FALSE(scene.untouched(8, 4));
}

// The 16-bit members fed the 8-bit session image, widened with its own indices, match the
// members fed a widened copy, also when the workspace does not start at (0, 0).
template <typename Format>
void expectWideningWrapperMatches()
{
    const IndexRect workspace(10, 20, 15, 28);
    Scene<Format> direct(2);
    Scene<Format> wrapped(2);
    for (Scene<Format>* scene : {&direct, &wrapped}) {
        // Move the scene to workspace rows 10.., columns 20.. and output rows 20.., columns 40..
        const auto moveTo = [](auto& a, int row, int column) { a.reindexSelf(blitz::TinyVector<int, 2>(row, column)); };
        moveTo(scene->inputs.status, 10, 20);
        moveTo(scene->session, 10, 20);
        moveTo(scene->working, 10, 20);
        moveTo(scene->inputs.blendRatio, 10, 20);
        moveTo(scene->inputs.distances, 10, 20);
        moveTo(scene->input, 20, 40);
        moveTo(scene->output, 20, 40);
        scene->inputs.sessionImage.reference(scene->session);
        scene->inputs.regionRect = workspace;
        scene->inputs.contextRect = workspace;
    }
    EXPECT_EQ(membraneOctavesBlend<Format>(direct.output, direct.input, direct.working, direct.inputs,
                                           BlendMethod::Octaves, {}),
              0);
    EXPECT_EQ(membraneOctavesBlendFrom8<Format>(wrapped.output, wrapped.input, wrapped.session, wrapped.inputs,
                                                BlendMethod::Octaves, {}),
              0);
    int written = 0;
    for (int i = 20; i <= 31; ++i)
        for (int j = 40; j <= 57; ++j) {
            EXPECT_TRUE(blitz::all(direct.output(i, j) == wrapped.output(i, j))) << i << ", " << j;
            written += !wrapped.untouched(i, j);
        }
    EXPECT_EQ(written, 12 * 18);
}

TEST(MembraneOctavesBlend, WideningWrappersKeepTheSessionImageIndices)
{
    expectWideningWrapperMatches<Output16>();
    expectWideningWrapperMatches<Output16Half>();
}

// Random blobs of Keep, Delete and undecided pixels with random colours, some settled by an
// earlier pass, blended over a region inside the workspace at scales 1 and 2: the output and
// the marks the pass leaves are the same on any number of threads.
TEST(MembraneOctavesBlend, SameOutputAndMarksOnAnyThreadCount)
{
    const IndexRect workspace(0, 0, 69, 44);
    const IndexRect region(2, 3, 66, 41);
    std::mt19937 random(48);
    StatusArray status = arrayOver<StatusByte>(workspace);
    blitz::Array<ImagePixel8, 2> session = arrayOver<ImagePixel8>(workspace);
    blitz::Array<std::uint8_t, 2> ratio = arrayOver<std::uint8_t>(workspace);
    for (int i = 0; i <= workspace.uboundRow; ++i)
        for (int j = 0; j <= workspace.uboundColumn; ++j) {
            const int zone = (i / 7 + j / 5 + int(random() % 2)) % 5;
            status(i, j) = zone == 0 ? kKeep : zone == 1 ? kDelete : kUnassigned;
            if (region.contains(i, j))
                status(i, j) |= random() % 10 == 0 ? kSettled : kInPass;
            session(i, j) = ImagePixel8(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 255);
            ratio(i, j) = std::uint8_t(random());
        }
    for (int s : {1, 2})
        for (BlendMethod method : kMethods) {
            const IndexRect out(0, 0, 70 * s - 1, 45 * s - 1);
            blitz::Array<ImagePixel8, 2> input = arrayOver<ImagePixel8>(out);
            for (int i = 0; i <= out.uboundRow; ++i)
                for (int j = 0; j <= out.uboundColumn; ++j)
                    input(i, j) = session(i / s, j / s);
            std::vector<std::pair<blitz::Array<ImagePixel8, 2>, StatusArray>> results;
            for (int threads : {1, 3, 8}) {
                orvane::utility::ForcedProcessorCount processors(threads);
                BlendPassInputs inputs;
                inputs.sessionImage.reference(session);
                inputs.status.reference(status.copy());
                inputs.regionRect = region;
                inputs.contextRect = workspace;
                inputs.scale = {float(s), float(s)};
                inputs.blendRatio.reference(ratio);
                inputs.distances.reference(keepDeleteDistances(inputs.status));
                inputs.edgeSmoothness = 0.3f;
                blitz::Array<ImagePixel8, 2> output = filledArrayOver(out, ImagePixel8(1, 2, 3, 4));
                membraneOctavesBlend<Output8>(output, input, input, inputs, method, {});
                results.emplace_back(output, inputs.status);
            }
            for (std::size_t k = 1; k < results.size(); ++k) {
                EXPECT_TRUE(blitz::all(results[k].first[0] == results[0].first[0] &&
                                       results[k].first[1] == results[0].first[1] &&
                                       results[k].first[2] == results[0].first[2] &&
                                       results[k].first[3] == results[0].first[3]))
                    << "scale " << s << ", method " << int(method) << ", run " << k;
                EXPECT_TRUE(blitz::all(results[k].second == results[0].second))
                    << "scale " << s << ", method " << int(method) << ", run " << k;
            }
        }
}

} // namespace
