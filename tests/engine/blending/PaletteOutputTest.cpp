// The output stage of the palette method: which output pixels a region covers, where they
// lie in the workspace, and the colour and alpha written for given shares and colours.
#include "engine/blending/palette/PaletteFormats.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/blending/palette/PaletteUnmix.h"

#include <gtest/gtest.h>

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

template <typename Format>
void checkUnmixCases(const int alphaAtHalf, const int alphaAtThird)
{
    using Pixel = typename Format::Pixel;
    using Colour = blitz::TinyVector<typename Format::Sample, 3>;
    const int w = Format::fullScale;
    struct Case {
        const char* what;
        float keep, remove;
        Pixel source;
        Colour foreground, background;
        Pixel expected;
    };
    const Case cases[] = {
        {"all Keep", 1.0f, 0.0f, Pixel(50, 60, 70, 9), Colour(0, 0, 0), Colour(0, 0, 0), Pixel(50, 60, 70, w)},
        {"mostly Keep", 0.995f, 0.005f, Pixel(50, 60, 70, 9), Colour(0, 0, 0), Colour(0, 0, 0), Pixel(50, 60, 70, w)},
        {"all Delete", 0.0f, 1.0f, Pixel(50, 60, 70, 9), Colour(0, 0, 0), Colour(0, 0, 0), Pixel(0, 0, 0, 0)},
        {"colours too close to unmix", 0.0f, 0.0f, Pixel(50, 60, 70, 9), Colour(100, 100, 100),
         Colour(108, 100, 100), Pixel(50, 60, 70, w)},
        {"pure background", 0.0f, 0.0f, Pixel(0, 0, 200, 9), Colour(200, 0, 0), Colour(0, 0, 200), Pixel(200, 0, 0, 0)},
        {"half way", 0.0f, 0.0f, Pixel(100, 0, 100, 9), Colour(200, 0, 0), Colour(0, 0, 200),
         Pixel(200, 0, 0, alphaAtHalf)},
        {"clamped at zero", 0.0f, 0.0f, Pixel(100, 0, 0, 9), Colour(0, 0, 0), Colour(100, 0, 100),
         Pixel(50, 0, 0, alphaAtHalf)},
        {"half Keep mixes the source in", 0.5f, 0.0f, Pixel(100, 0, 100, 9), Colour(200, 0, 0), Colour(0, 0, 200),
         Pixel(150, 0, 50, alphaAtThird)},
    };
    for (const Case& k : cases) {
        Pixel out(1, 2, 3, 4);
        unmixPalettePixel<Format>(out, k.source, k.keep, k.remove, k.foreground, k.background);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[c], k.expected[c]) << k.what << " channel " << c << " full scale " << w;
    }
}

} // namespace

TEST(PaletteOutput, UnmixedColourAndAlphaInEveryFormat)
{
    checkUnmixCases<PaletteFormat8>(127, 186);
    checkUnmixCases<PaletteFormat16>(32767, 47736);
    checkUnmixCases<PaletteFormat16Half>(16384, 23868);
}
