// The output stage of the palette method: which output pixels a region covers, where they
// lie in the workspace, and the colour and alpha written for given shares and colours.
#include "engine/blending/palette/PaletteFormats.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/blending/palette/PaletteUnmix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace orvane::matting;

TEST(PaletteOutput, RegionCarriedIntoOutputCoordinates)
{
    const IndexRect everywhere(-1000, -1000, 1000, 1000);
    struct Case {
        IndexRect region;
        float rowScale, columnScale;
        IndexRect view, expected;
    };
    const Case cases[] = {
        {{3, 5, 4, 9}, 1.0f, 1.0f, everywhere, {3, 5, 4, 9}},
        {{3, 5, 4, 9}, 2.0f, 2.0f, everywhere, {6, 10, 9, 19}},
        {{3, 5, 4, 9}, 2.0f, 3.0f, IndexRect(7, 0, 100, 16), {7, 15, 9, 16}}, // clipped to the view
        {{15, 0, 15, 0}, 0.1f, 1.0f, everywhere, {0, 0, 1, 0}},                // bounds exchanged
        {{3, 5, 4, 9}, 2.0f, 2.0f, IndexRect(20, 20, 30, 30), IndexRect(20, 20, 9, 19)},
    };
    for (const Case& k : cases) {
        const IndexRect out = paletteOutputRect(k.region, k.rowScale, k.columnScale, k.view);
        if (k.expected.empty())
            EXPECT_TRUE(out.empty());
        else
            EXPECT_EQ(out, k.expected);
    }
}

TEST(PaletteOutput, OutputPixelsFindTheirWorkspacePixels)
{
    // Scale 2, region rows 3..4: output rows 6..9.
    EXPECT_EQ(nearestWorkspaceIndices(6, 9, 2.0f, 3, 4), (std::vector<int>{3, 3, 3, 4}));
    EXPECT_EQ(coveringWorkspaceIndices(5, 10, 2.0f, 3, 4), (std::vector<int>{3, 3, 3, 4, 4, 4}));
    EXPECT_EQ(nearestWorkspaceIndices(3, 5, 1.0f, 3, 5), (std::vector<int>{3, 4, 5}));

    const std::vector<BilinearTaps> taps = bilinearTapsOf(6, 9, 2.0f, false, 3, 4);
    struct Expected {
        int lower, upper;
        float lowerWeight;
        int nearest;
    };
    const Expected expected[] = {{3, 3, 1.0f, 3}, {3, 4, 0.75f, 3}, {3, 4, 0.25f, 3}, {4, 4, 1.0f, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(taps[i].lower, expected[i].lower) << i;
        EXPECT_EQ(taps[i].upper, expected[i].upper) << i;
        EXPECT_FLOAT_EQ(taps[i].lowerWeight, expected[i].lowerWeight) << i;
        EXPECT_FLOAT_EQ(taps[i].upperWeight, 1.0f - expected[i].lowerWeight) << i;
        EXPECT_EQ(taps[i].nearest, expected[i].nearest) << i;
    }
    // At scale 1 every output pixel rests on its own workspace pixel with weight 1.
    for (const BilinearTaps& t : bilinearTapsOf(3, 5, 1.0f, true, 3, 5)) {
        EXPECT_EQ(t.lowerWeight, 1.0f);
        EXPECT_EQ(t.lower, t.nearest);
    }
}

namespace {

// The alpha a case expects, whatever the format's full scale.
enum class Alpha { Opaque, Transparent, Half, Third };

template <typename Format>
void checkUnmixCases(const int alphaAtHalf, const int alphaAtThird)
{
    using Pixel = typename Format::Pixel;
    using Colour = blitz::TinyVector<typename Format::Sample, 3>;
    using Rgb = std::array<int, 3>;
    // Colours are given in 8-bit steps and widened to the format's samples, so every case
    // sits at the same place on the confidence ramp in every format.
    const auto sample = [](int v) { return typename Format::Sample(std::lround(v * Format::kSampleScale)); };
    const auto colour = [&](const Rgb& c) { return Colour(sample(c[0]), sample(c[1]), sample(c[2])); };
    const auto pixel = [&](const Rgb& c, int alpha) { return Pixel(sample(c[0]), sample(c[1]), sample(c[2]), alpha); };
    const int w = Format::fullScale;
    struct Case {
        const char* what;
        float keep, remove;
        Rgb source, foreground, background, expected;
        Alpha alpha;
    };
    const Case cases[] = {
        {"all Keep", 1.0f, 0.0f, {50, 60, 70}, {0, 0, 0}, {0, 0, 0}, {50, 60, 70}, Alpha::Opaque},
        {"mostly Keep", 0.995f, 0.005f, {50, 60, 70}, {0, 0, 0}, {0, 0, 0}, {50, 60, 70}, Alpha::Opaque},
        {"all Delete", 0.0f, 1.0f, {50, 60, 70}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, Alpha::Transparent},
        {"colours too close to unmix", 0.0f, 0.0f, {50, 60, 70}, {100, 100, 100}, {108, 100, 100}, {50, 60, 70},
         Alpha::Opaque},
        {"pure background", 0.0f, 0.0f, {0, 0, 200}, {200, 0, 0}, {0, 0, 200}, {200, 0, 0}, Alpha::Transparent},
        {"half way", 0.0f, 0.0f, {100, 0, 100}, {200, 0, 0}, {0, 0, 200}, {200, 0, 0}, Alpha::Half},
        {"clamped at zero", 0.0f, 0.0f, {100, 0, 0}, {0, 0, 0}, {100, 0, 100}, {50, 0, 0}, Alpha::Half},
        {"half Keep mixes the source in", 0.5f, 0.0f, {100, 0, 100}, {200, 0, 0}, {0, 0, 200}, {150, 0, 50},
         Alpha::Third},
    };
    for (const Case& k : cases) {
        Pixel out(1, 2, 3, 4);
        unmixPalettePixel<Format>(out, pixel(k.source, 9), k.keep, k.remove, colour(k.foreground),
                                  colour(k.background));
        const int alpha = k.alpha == Alpha::Opaque ? w : k.alpha == Alpha::Transparent ? 0
                          : k.alpha == Alpha::Half                                      ? alphaAtHalf
                                                                                        : alphaAtThird;
        const Pixel expected = pixel(k.expected, alpha);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[c], expected[c]) << k.what << " channel " << c << " full scale " << w;
    }
}

} // namespace

TEST(PaletteOutput, UnmixedColourAndAlphaInEveryFormat)
{
    checkUnmixCases<PaletteFormat8>(127, 186);
    checkUnmixCases<PaletteFormat16>(32767, 47736);
    checkUnmixCases<PaletteFormat16Half>(16384, 23868);
}

namespace {

// The output of a pixel halfway between foreground and background colours `distance` 8-bit
// steps apart, as fractions of the format's full scale.
template <typename Format>
std::array<double, 4> halfwayPixel(int distance)
{
    using Sample = typename Format::Sample;
    const auto sample = [](int v) { return Sample(std::lround(v * Format::kSampleScale)); };
    typename Format::Pixel out(0, 0, 0, 0);
    const typename Format::Pixel source(sample(100 + distance / 2), sample(100), sample(100), 9);
    unmixPalettePixel<Format>(out, source, 0.0f, 0.0f,
                              blitz::TinyVector<Sample, 3>(sample(100), sample(100), sample(100)),
                              blitz::TinyVector<Sample, 3>(sample(100 + distance), sample(100), sample(100)));
    return {out[0] / double(Format::fullScale), out[1] / double(Format::fullScale), out[2] / double(Format::fullScale),
            out[3] / double(Format::fullScale)};
}

} // namespace

TEST(PaletteOutput, ColoursAreTrustedFromTheSameDistanceInEveryFormat)
{
    // Below, on and above the confidence ramp, which runs from 11.312 to 22.624 steps.
    for (const int distance : {10, 14, 18, 22, 40}) {
        const std::array<double, 4> eightBit = halfwayPixel<PaletteFormat8>(distance);
        for (const std::array<double, 4>& wide :
             {halfwayPixel<PaletteFormat16>(distance), halfwayPixel<PaletteFormat16Half>(distance)})
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(wide[std::size_t(c)], eightBit[std::size_t(c)], 1.5 / 255) << distance << " channel " << c;
    }
}
