#include "engine/blending/palette/PaletteSolve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/PixelStatus.h"

using namespace orvane::matting;

namespace {

using Samples = std::vector<ColourSample<std::uint8_t>>;
using Image8 = blitz::Array<PalettePixel<std::uint8_t>, 2>;

constexpr std::uint8_t kKeepInPass = LmKeep | LmWorkMarkB;
constexpr std::uint8_t kDeleteInPass = LmDelete | LmWorkMarkB;

// Clusters stored back to back, as a palette cell holds them.
struct Clusters {
    Samples samples;
    std::vector<std::uint32_t> starts{0};

    Clusters(std::initializer_list<Samples> clusters)
    {
        for (const Samples& c : clusters) {
            samples.insert(samples.end(), c.begin(), c.end());
            starts.push_back(std::uint32_t(samples.size()));
        }
    }
    ClusterList<std::uint8_t> list() const
    {
        return {samples.data(), starts.data(), std::uint32_t(starts.size() - 1)};
    }
};

// A palette image: each listed pixel is a Keep or Delete sample of the given colour.
struct PaletteFixture {
    Image8 image;
    StatusArray status;
    PaletteLevels<std::uint8_t> keep, remove;

    PaletteFixture(int rows, int columns) : image(rows, columns), status(rows, columns)
    {
        image = PalettePixel<std::uint8_t>(0, 0, 0, 255);
        status = LmWorkMarkB;
    }
    void set(int r, int c, std::uint8_t s, ColourSample<std::uint8_t> colour)
    {
        status(r, c) = s;
        image(r, c) = PalettePixel<std::uint8_t>(colour[0], colour[1], colour[2], 255);
    }
    void build(double distance = 5.0)
    {
        buildPalettes(keep, image, PaletteSampling{&status, 1.0f, 1.0f, LmKeep}, distance, ProgressSpan());
        buildPalettes(remove, image, PaletteSampling{&status, 1.0f, 1.0f, LmDelete}, distance, ProgressSpan());
    }
    BlendFit solve(int r, int c, Colour3f colour)
    {
        SolveScratch scratch;
        return solveAcrossLevels(r, c, keep, remove, colour, 0, 0, kPaletteFitThreshold, scratch);
    }
};

} // namespace

TEST(PaletteSolve, ProjectOnSegmentBranches)
{
    struct Case {
        const char* what;
        Vec3 f, b, c;
        float score, alpha;
        Vec3 projected;
    };
    const Case cases[] = {
        {"F equal to B", {3, 4, 0}, {3, 4, 0}, {0, 0, 0}, -5.0f, 0.0f, {3, 4, 0}},
        {"before B", {10, 0, 0}, {0, 0, 0}, {-3, 4, 0}, -5.0f, 0.0f, {0, 0, 0}},
        {"beyond F", {10, 0, 0}, {0, 0, 0}, {13, 0, 4}, -5.0f, 1.0f, {10, 0, 0}},
        {"at B (t = 0, interior)", {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, {0, 0, 0}},
        {"at F (t = 1, interior)", {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0.0f, 1.0f, {10, 0, 0}},
        {"on the segment", {10, 20, 30}, {0, 0, 0}, {5, 10, 15}, 0.0f, 0.5f, {5, 10, 15}},
        {"beside the segment", {10, 0, 0}, {0, 0, 0}, {5, 3, 4}, -5.0f, 0.5f, {5, 0, 0}},
    };
    for (const Case& k : cases) {
        const SegmentFit fit = projectOnSegment(k.f, k.b, k.c);
        EXPECT_FLOAT_EQ(fit.score, k.score) << k.what;
        EXPECT_FLOAT_EQ(fit.alpha, k.alpha) << k.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(fit.projected[i], k.projected[i]) << k.what;
    }
}

TEST(PaletteSolve, LookupClimbsPastCellsWithoutSamples)
{
    PaletteFixture p(8, 8); // levels of 4, 2 and 1 cells a side
    p.set(0, 0, kKeepInPass, {9, 9, 9});
    p.build();
    ASSERT_EQ(p.keep.size(), 3u);

    struct Case {
        int row, column, start, level;
        bool found;
    };
    const Case cases[] = {
        {0, 1, 0, 0, true},  {7, 7, 0, 2, true},  {3, 3, 0, 1, true}, {3, 3, 1, 1, true},
        {7, 7, 2, 2, true},  {7, 7, 3, 3, false}, // past the last level
    };
    for (const Case& k : cases) {
        const auto found = clustersAt(p.keep, k.row, k.column, k.start);
        EXPECT_EQ(found.level, k.level) << k.row << "," << k.column << " from " << k.start;
        EXPECT_EQ(!found.clusters.empty(), k.found) << k.row << "," << k.column << " from " << k.start;
    }
    const auto none = clustersAt(p.remove, 0, 0, 0);
    EXPECT_TRUE(none.clusters.empty());
    EXPECT_EQ(none.level, 3);
}

TEST(PaletteSolve, FirstPairWinsTies)
{
    SolveScratch scratch;
    const Clusters background{{{0, 0, 0}}};
    // Clusters: both representatives explain C = B exactly.
    for (const bool swapped : {false, true}) {
        const Clusters foreground = swapped ? Clusters{{{0, 10, 0}}, {{10, 0, 0}}} : Clusters{{{10, 0, 0}}, {{0, 10, 0}}};
        BlendFit fit;
        solveBlendPixels(fit, foreground.list(), background.list(), {0, 0, 0}, scratch);
        EXPECT_EQ(fit.score, 0.0f);
        EXPECT_EQ(fit.foreground, swapped ? (Colour3f{0, 10, 0}) : (Colour3f{10, 0, 0}));
    }
    // Samples of one flat cluster (no penalty): the first sample wins.
    BlendFit fit;
    solveBlendPixels(fit, Clusters{{{0, 10, 0}, {10, 0, 0}}}.list(), background.list(), {0, 0, 0}, scratch);
    EXPECT_EQ(fit.foreground, (Colour3f{0, 10, 0}));
    EXPECT_EQ(fit.background, (Colour3f{0, 0, 0}));
}

TEST(PaletteSolve, RepresentativeIsTheSampleNearestTheMean)
{
    // Clusters are paired by their representatives, (4, 0, 0) and (16, 12, 0); C lies on
    // the segment between those two, and of the sample pairs only that one explains it.
    SolveScratch scratch;
    const Clusters foreground{{{40, 0, 0}}, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}};
    const Clusters background{{{100, 0, 100}}, {{12, 12, 0}, {16, 12, 0}, {20, 12, 0}}};
    BlendFit fit;
    solveBlendPixels(fit, foreground.list(), background.list(), {7, 3, 0}, scratch);
    EXPECT_EQ(fit.score, 0.0f);
    EXPECT_EQ(fit.foreground, (Colour3f{4, 0, 0}));
    EXPECT_EQ(fit.background, (Colour3f{16, 12, 0}));
}

TEST(PaletteSolve, PenaltyPrefersTypicalSamples)
{
    // (100,0,0) and (60,0,0) both lie on a segment through C; the outlier comes first but
    // lies far from its cluster's spread, so the typical sample wins.
    SolveScratch scratch;
    const Clusters foreground{{{100, 0, 0}, {60, 0, 0}, {61, 1, 0}, {59, 0, 1}, {60, 1, 1}, {61, 0, 1}, {59, 1, 0}}};
    const Clusters background{{{0, 0, 0}}};
    BlendFit fit;
    solveBlendPixels(fit, foreground.list(), background.list(), {30, 0, 0}, scratch);
    EXPECT_EQ(fit.foreground, (Colour3f{60, 0, 0}));
    EXPECT_LT(fit.score, 0.0f);
}

TEST(PaletteSolve, NoClusterPairLeavesTheColoursUnset)
{
    SolveScratch scratch;
    BlendFit fit;
    solveBlendPixels(fit, Clusters{}.list(), Clusters{{{0, 0, 0}}}.list(), {1, 0, 0}, scratch);
    EXPECT_FALSE(fit.found());
    EXPECT_EQ(fit.foreground, (Colour3f{-1, -1, -1}));
    EXPECT_EQ(fit.background, (Colour3f{-1, -1, -1}));
}

TEST(PaletteSolve, ClimbStopsAtANearExactFitElseKeepsTheBest)
{
    // Level 0 around (0,0) offers red 10; the level above also red 20.
    PaletteFixture p(4, 4);
    p.set(0, 0, kKeepInPass, {10, 0, 0});
    p.set(0, 1, kDeleteInPass, {0, 0, 0});
    p.set(2, 2, kKeepInPass, {20, 0, 0});
    p.build();
    ASSERT_EQ(p.keep.size(), 2u);

    struct Case {
        float red, expectedForeground;
    };
    const Case cases[] = {
        {10.005f, 10.0f}, // 0.005 beyond F: good enough at level 0
        {10.02f, 20.0f},  // 0.02 beyond: the climb finds red 20, which explains it exactly
        {5.0f, 10.0f},    // exact at level 0
    };
    for (const Case& k : cases) {
        const BlendFit fit = p.solve(0, 0, {k.red, 0, 0});
        EXPECT_EQ(fit.foreground[0], k.expectedForeground) << k.red;
        EXPECT_EQ(fit.background, (Colour3f{0, 0, 0})) << k.red;
    }
}

TEST(PaletteSolve, EmptySideIsNamedForegroundFirst)
{
    struct Case {
        std::uint8_t first, second;
        const char* message;
    };
    const Case cases[] = {
        {kDeleteInPass, kDeleteInPass, "Empty foreground palette"},
        {kKeepInPass, kKeepInPass, "Empty background palette"},
        {LmWorkMarkB, LmWorkMarkB, "Empty foreground palette"},
    };
    for (const Case& k : cases) {
        PaletteFixture p(2, 2);
        p.set(0, 0, k.first, {5, 5, 5});
        p.set(1, 1, k.second, {6, 6, 6});
        p.build();
        try {
            p.solve(0, 0, {5, 5, 5});
            ADD_FAILURE() << k.message;
        } catch (const EmptyPaletteError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
}
