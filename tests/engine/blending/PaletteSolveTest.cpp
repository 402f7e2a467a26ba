/*
 * Checks the search for the foreground and background colours that best explain a pixel colour as
 * a blend of the two. Scores are negated distances to the segment between two colours, lowered
 * further by penalties for untypical samples, so 0 is a perfect fit. solveBlendPixels first
 * chooses a pair of clusters by their representatives and then a pair of samples within them;
 * solveAcrossLevels repeats this up the palette levels until a fit is good enough. The last part
 * compares the solver with a plain pair-by-pair implementation on random clusters, requiring
 * exactly equal results.
 */
#include "engine/blending/palette/PaletteSolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <random>

#include "engine/base/PixelStatus.h"

using namespace orvane::matting;

namespace {

using Samples = std::vector<ColourSample<std::uint8_t>>;
using Image8 = blitz::Array<PalettePixel<std::uint8_t>, 2>;

// The palettes take a pixel only if its class bit and the WorkMarkB bit are both set, so the
// fixtures always set them together.
constexpr std::uint8_t kKeepInPass = LmStatusKeep | LmStatusWorkMarkB;
constexpr std::uint8_t kDeleteInPass = LmStatusDelete | LmStatusWorkMarkB;

// Clusters stored back to back, as a palette cell holds them.
template <typename T>
struct BasicClusters {
    using List = std::vector<ColourSample<T>>;
    // Cluster k occupies samples from starts[k] up to, but not including, starts[k + 1]. The
    // leading 0 in starts keeps this true for the first cluster and makes the cluster count
    // starts.size() - 1, which is 0 for an empty object.
    List samples;
    std::vector<std::uint32_t> starts{0};
    List representatives;

    // The braces nest as clusters, then samples, then channels. An empty pair of braces gives no
    // clusters at all.
    BasicClusters(std::initializer_list<List> clusters)
    {
        for (const List& c : clusters)
            add(c);
    }
    // Appends to all three vectors together so that they stay in step. The tests pass at least one
    // sample per cluster, so there is always one to represent it.
    void add(const List& c)
    {
        samples.insert(samples.end(), c.begin(), c.end());
        starts.push_back(std::uint32_t(samples.size()));
        representatives.push_back(representativeSample(c.data(), c.data() + c.size()));
    }
    ClusterList<T> list() const
    {
        // Hands out pointers into the vectors, so the list is valid only while this object lives
        // and nothing more is added. A temporary used inside a call lasts until that call has
        // returned.
        return {samples.data(), starts.data(), representatives.data(), std::uint32_t(starts.size() - 1)};
    }
};
using Clusters = BasicClusters<std::uint8_t>;

// A palette image: each listed pixel is a Keep or Delete sample of the given colour.
struct PaletteFixture {
    // Order of use: set the pixels, build both palettes, then solve. Pixels set after build do not
    // reach the palettes.
    Image8 image;
    StatusArray status;
    PaletteLevels<std::uint8_t> keep, remove;

    PaletteFixture(int rows, int columns) : image(rows, columns), status(rows, columns)
    {
        image = PalettePixel<std::uint8_t>(0, 0, 0, 255);
        // The mark without a class makes every pixel a non-sample until set gives it one.
        status = LmStatusWorkMarkB;
    }
    void set(int r, int c, std::uint8_t s, ColourSample<std::uint8_t> colour)
    {
        status(r, c) = s;
        image(r, c) = PalettePixel<std::uint8_t>(colour[0], colour[1], colour[2], 255);
    }
    void build(double distance = 5.0)
    {
        // Both palettes come from the same image and differ only in the class asked for, so their
        // levels have the same cell layout and one pixel position addresses both.
        buildPalettes(keep, image, PaletteSampling{&status, 1.0f, 1.0f, LmStatusKeep}, distance, ProgressSpan());
        buildPalettes(remove, image, PaletteSampling{&status, 1.0f, 1.0f, LmStatusDelete}, distance, ProgressSpan());
    }
    BlendFit solve(int r, int c, Colour3f colour)
    {
        SolveScratch scratch;
        // Both sides start at level 0. The scratch is new for each call here, whereas the random
        // comparison below reuses one.
        return solveAcrossLevels(r, c, keep, remove, colour, 0, 0, kPaletteFitThreshold, scratch);
    }
};

} // namespace

TEST(PaletteSolve, SegmentDistanceBranches)
{
    struct Case {
        const char* what;
        Vec3 f, b, c;
        float score, alpha;
    };
    // The nonzero distances are all made from a 3-4-5 triangle. In the case beyond F, the position
    // along the segment is 130 / 100 = 1.3, so the distance is taken to F itself: (3, 0, 4) has
    // length 5 and alpha is held at 1. When F equals B there is no direction, and the distance to
    // B with alpha 0 is expected.
    const Case cases[] = {
        {"F equal to B", {3, 4, 0}, {3, 4, 0}, {0, 0, 0}, -5.0f, 0.0f},
        {"before B", {10, 0, 0}, {0, 0, 0}, {-3, 4, 0}, -5.0f, 0.0f},
        {"beyond F", {10, 0, 0}, {0, 0, 0}, {13, 0, 4}, -5.0f, 1.0f},
        {"at B (t = 0, interior)", {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},
        {"at F (t = 1, interior)", {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0.0f, 1.0f},
        {"on the segment", {10, 20, 30}, {0, 0, 0}, {5, 10, 15}, 0.0f, 0.5f},
        {"beside the segment", {10, 0, 0}, {0, 0, 0}, {5, 3, 4}, -5.0f, 0.5f},
    };
    for (const Case& k : cases) {
        const SegmentDistance s = segmentDistance(k.f, k.b, k.c);
        EXPECT_FLOAT_EQ(segmentScore(s.squared), k.score) << k.what;
        EXPECT_FLOAT_EQ(s.alpha, k.alpha) << k.what;
    }
}

TEST(PaletteSolve, LookupClimbsPastCellsWithoutSamples)
{
    // The one sample at (0, 0) is visible from pixels 0 to 1 at level 0, from 0 to 3 at level 1,
    // and from everywhere at level 2.
    PaletteFixture p(8, 8); // levels of 4, 2 and 1 cells a side
    p.set(0, 0, kKeepInPass, {9, 9, 9});
    p.build();
    ASSERT_EQ(p.keep.size(), 3u);

    struct Case {
        int row, column, start, level;
        bool found;
    };
    // Pixel (3, 3) lies in the empty level 0 cell (1, 1), so its lookup goes up to level 1. A
    // start level that already has samples is returned unchanged.
    const Case cases[] = {
        {0, 1, 0, 0, true},  {7, 7, 0, 2, true},  {3, 3, 0, 1, true}, {3, 3, 1, 1, true},
        {7, 7, 2, 2, true},  {7, 7, 3, 3, false}, // past the last level
    };
    for (const Case& k : cases) {
        const auto found = clustersAt(p.keep, k.row, k.column, k.start);
        EXPECT_EQ(found.level, k.level) << k.row << "," << k.column << " from " << k.start;
        EXPECT_EQ(!found.clusters.empty(), k.found) << k.row << "," << k.column << " from " << k.start;
    }
    // The remove palette has levels but no samples, so the climb runs off the top and reports 3,
    // the number of levels, as its level.
    const auto none = clustersAt(p.remove, 0, 0, 0);
    EXPECT_TRUE(none.clusters.empty());
    EXPECT_EQ(none.level, 3);
}

TEST(PaletteSolve, FirstPairWinsTies)
{
    SolveScratch scratch;
    // C is the background colour itself, so whichever foreground is tried, the segment passes
    // through C and scores 0.
    const Clusters background{{{0, 0, 0}}};
    // Clusters: both representatives explain C = B exactly.
    for (const bool swapped : {false, true}) {
        // Swapping the clusters shows that order decides the tie and not some property of the
        // colour.
        const Clusters foreground = swapped ? Clusters{{{0, 10, 0}}, {{10, 0, 0}}} : Clusters{{{10, 0, 0}}, {{0, 10, 0}}};
        BlendFit fit;
        solveBlendPixels(fit, foreground.list(), background.list(), {0, 0, 0}, scratch);
        EXPECT_EQ(fit.score, 0.0f);
        EXPECT_EQ(fit.foreground, swapped ? (Colour3f{0, 10, 0}) : (Colour3f{10, 0, 0}));
    }
    // Samples of one flat cluster (no penalty): the first sample wins.
    BlendFit fit;
    // Two samples span only a line, so their scatter matrix cannot be inverted and neither is
    // penalised. Both pairs then score exactly 0.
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
    // From (4, 0, 0) to (16, 12, 0), C lies a quarter of the way: 4 + 0.25 x 12 = 7 and 0.25 x 12
    // = 3. Pairing the first samples, (0, 0, 0) and (12, 12, 0), would leave C about 2.83 away.
    solveBlendPixels(fit, foreground.list(), background.list(), {7, 3, 0}, scratch);
    // Exactly 0 is possible because the samples of each chosen cluster lie on one line, which
    // means no penalty is subtracted.
    EXPECT_EQ(fit.score, 0.0f);
    EXPECT_EQ(fit.foreground, (Colour3f{4, 0, 0}));
    EXPECT_EQ(fit.background, (Colour3f{16, 12, 0}));
}

TEST(PaletteSolve, PenaltyPrefersTypicalSamples)
{
    // (100,0,0) and (60,0,0) both lie on a segment through C; the outlier comes first but
    // lies far from its cluster's spread, so the typical sample wins.
    SolveScratch scratch;
    // The mean red is 460 / 7, about 65.7, so the outlier is some 34 steps off while the others
    // are within 7. The small changes in green and blue give the cluster extent in all three
    // directions, without which there would be no penalty.
    const Clusters foreground{{{100, 0, 0}, {60, 0, 0}, {61, 1, 0}, {59, 0, 1}, {60, 1, 1}, {61, 0, 1}, {59, 1, 0}}};
    const Clusters background{{{0, 0, 0}}};
    BlendFit fit;
    solveBlendPixels(fit, foreground.list(), background.list(), {30, 0, 0}, scratch);
    EXPECT_EQ(fit.foreground, (Colour3f{60, 0, 0}));
    // Both candidates pass through C at distance 0, so the score that remains is purely the
    // winner's penalty.
    EXPECT_LT(fit.score, 0.0f);
}

namespace {

// The solve of PenaltiesOutweighSmallDistancesInEveryScale with the samples given in 8-bit
// steps, widened to `scale` samples a step and read back into steps as the palettes read them.
template <typename Sample>
Colour3f chosenForeground(double scale)
{
    using T = PaletteSteps<Sample>;
    const auto sample = [&](int r, int g, int b) {
        // Goes through the stored integer and back: 61 at 257 samples a step is kept as 15677 and
        // has to be read as 61 again, as the caller compares with exact whole steps.
        const auto steps = [&](int v) { return stepsOf(Sample(std::lround(v * scale)), scale); };
        return ColourSample<T>{steps(r), steps(g), steps(b)};
    };
    // Starts empty and is filled with add, because the samples have to be computed from the scale
    // first.
    BasicClusters<T> foreground{};
    foreground.add(typename BasicClusters<T>::List{sample(100, 0, 0), sample(60, 1, 0), sample(61, 2, 0),
                                                   sample(59, 1, 1), sample(60, 2, 1), sample(61, 1, 1),
                                                   sample(59, 2, 0)});
    BasicClusters<T> background{};
    background.add(typename BasicClusters<T>::List{sample(0, 0, 0)});
    SolveScratch scratch;
    BlendFit fit;
    // The 0.2 in green and blue moves C off the red axis, so no candidate fits perfectly and
    // distance and penalty really compete.
    solveBlendPixels(fit, foreground.list(), background.list(), {30.0f, 0.2f, 0.2f}, scratch);
    return fit.foreground;
}

} // namespace

TEST(PaletteSolve, PenaltiesOutweighSmallDistancesInEveryScale)
{
    // The outlier (100, 0, 0) explains C to 0.28 steps, the typical (61, 1, 1) to 0.41;
    // the outlier's larger penalty decides for the typical sample, however fine the samples.
    EXPECT_EQ(chosenForeground<std::uint8_t>(1.0), (Colour3f{61, 1, 1}));
    // The penalty has no unit, while a distance grows with the unit of the samples. Measured in
    // raw 16-bit samples, the lead of 0.13 steps would become about 33 and beat the penalty; in
    // 8-bit steps the choice stays the same.
    EXPECT_EQ(chosenForeground<std::uint16_t>(257.0), (Colour3f{61, 1, 1}));
    EXPECT_EQ(chosenForeground<std::uint16_t>(32768.0 / 255.0), (Colour3f{61, 1, 1}));
}

TEST(PaletteSolve, NoClusterPairLeavesTheColoursUnset)
{
    SolveScratch scratch;
    BlendFit fit;
    // An empty foreground leaves no pair to try, so the fit keeps its initial state. The -1
    // channels cannot be mistaken for a colour, since samples are never negative.
    solveBlendPixels(fit, Clusters{}.list(), Clusters{{{0, 0, 0}}}.list(), {1, 0, 0}, scratch);
    EXPECT_FALSE(fit.found());
    EXPECT_EQ(fit.foreground, (Colour3f{-1, -1, -1}));
    EXPECT_EQ(fit.background, (Colour3f{-1, -1, -1}));
}

TEST(PaletteSolve, ClimbStopsAtANearExactFitElseKeepsTheBest)
{
    // Level 0 around (0,0) offers red 10; the level above also red 20.
    PaletteFixture p(4, 4);
    // Pixels (0, 0) and (0, 1) share the level 0 cell at the origin, while (2, 2) falls into cell
    // (1, 1). Red 20 is therefore reachable from (0, 0) only at level 1.
    p.set(0, 0, kKeepInPass, {10, 0, 0});
    p.set(0, 1, kDeleteInPass, {0, 0, 0});
    p.set(2, 2, kKeepInPass, {20, 0, 0});
    p.build();
    ASSERT_EQ(p.keep.size(), 2u);

    struct Case {
        float red, expectedForeground;
    };
    // The first two cases enclose the stopping threshold: a miss of 0.005 is accepted and one of
    // 0.02 is not. In the third, red 20 would explain the colour as well, but the search has
    // already stopped at level 0.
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
    // In the last case both sides are empty, which is what shows that the foreground is examined
    // first.
    const Case cases[] = {
        {kDeleteInPass, kDeleteInPass, "Empty foreground palette"},
        {kKeepInPass, kKeepInPass, "Empty background palette"},
        {LmStatusWorkMarkB, LmStatusWorkMarkB, "Empty foreground palette"},
    };
    for (const Case& k : cases) {
        PaletteFixture p(2, 2);
        p.set(0, 0, k.first, {5, 5, 5});
        p.set(1, 1, k.second, {6, 6, 6});
        p.build();
        try {
            p.solve(0, 0, {5, 5, 5});
            // Reached only if solve returns normally, which would otherwise let the test pass
            // without checking a message.
            ADD_FAILURE() << k.message;
        } catch (const EmptyPaletteError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
}

namespace {

// The solve as first written, one pair at a time with every branch taken as it comes: the
// reference the measured-side-by-side solve must match bit for bit.
struct ReferenceSolve {
    // Mirrors the solver's rounding as well as its formula. The position along the segment is
    // narrowed to float before it is tested and then widened again for the distance; keeping it in
    // double could change the last bits and break the exact comparison.
    static float score(const Vec3& f, const Vec3& b, const Vec3& c)
    {
        const Vec3 d{f[0] - b[0], f[1] - b[1], f[2] - b[2]};
        const Vec3 e{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        const auto dot = [](const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
        const float alpha = float(dot(e, d) / dot(d, d));
        // With F equal to B the quotient is 0 / 0, which is NaN and fails both range tests. It is
        // caught here so that the distance is taken to B.
        if (alpha < 0.0f || std::isnan(alpha))
            return float(-std::sqrt(dot(e, e)));
        if (alpha > 1.0f) {
            const Vec3 g{c[0] - f[0], c[1] - f[1], c[2] - f[2]};
            return float(-std::sqrt(dot(g, g)));
        }
        const double t = alpha;
        const Vec3 m{c[0] - (b[0] + t * d[0]), c[1] - (b[1] + t * d[1]), c[2] - (b[2] + t * d[2])};
        return float(-std::sqrt(dot(m, m)));
    }

    template <typename T>
    static Vec3 representative(const ClusterList<T>& list, std::uint32_t k)
    {
        const Vec3 mean = sampleMean(list.begin(k), list.end(k));
        double best = DBL_MAX;
        Vec3 chosen{};
        for (const ColourSample<T>* s = list.begin(k); s != list.end(k); ++s) {
            const Vec3 e{(*s)[0] - mean[0], (*s)[1] - mean[1], (*s)[2] - mean[2]};
            // The strict comparison keeps the earliest of equally near samples. For (0, 10, 0) and
            // (10, 0, 0) the mean is (5, 5, 0), both squared distances are 50, and the first is
            // chosen.
            if (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] < best) {
                best = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
                chosen = {double((*s)[0]), double((*s)[1]), double((*s)[2])};
            }
        }
        return chosen;
    }

    // Gives each sample its squared distance from the cluster mean, weighted by the inverse of the
    // scatter matrix, so a deviation costs less along directions in which the cluster itself is
    // wide.
    template <typename T>
    static std::vector<double> penalties(const ClusterList<T>& list, std::uint32_t k)
    {
        std::vector<double> p(list.clusterSize(k), 0.0);
        if (p.size() < 2)
            return p;
        const Vec3 mean = sampleMean(list.begin(k), list.end(k));
        const SymMatrix3 s = scatterMatrix(sampleMoments(list.begin(k), list.end(k)),
                                           sampleSums(list.begin(k), list.end(k)), mean);
        const SymMatrix3 a = symmetricAdjugate(s);
        // Expands the determinant along the first row. The six stored values are the diagonal in 0
        // to 2, then the xy, yz and xz entries in 3, 4 and 5.
        const double det = s[0] * a[0] + s[3] * a[3] + s[5] * a[5];
        // Clusters lying on a point, line or plane have a determinant near 0 and keep zero
        // penalties. Writing the test as a negated comparison also sends NaN this way.
        if (!(std::fabs(det) >= 1e-5))
            return p;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Vec3 e{list.begin(k)[i][0] - mean[0], list.begin(k)[i][1] - mean[1], list.begin(k)[i][2] - mean[2]};
            // The adjugate divided by the determinant is the inverse. The off-diagonal terms count
            // twice because the matrix is symmetric, and xz uses entry 5 while yz uses entry 4.
            p[i] = e[0] * e[0] * (a[0] / det) + e[1] * e[1] * (a[1] / det) + e[2] * e[2] * (a[2] / det) +
                   2.0 * (e[0] * e[1] * (a[3] / det) + e[0] * e[2] * (a[5] / det) + e[1] * e[2] * (a[4] / det));
        }
        return p;
    }

    // Needs at least one cluster on each side, because cluster 0 is read in the second stage even
    // if no pair was scored. The random cells below always provide one.
    template <typename T>
    static BlendFit solve(const ClusterList<T>& fg, const ClusterList<T>& bg, const Colour3f& colour)
    {
        const Vec3 c{colour[0], colour[1], colour[2]};
        BlendFit fit;
        float best = -FLT_MAX;
        std::uint32_t ci = 0, cj = 0;
        for (std::uint32_t i = 0; i < fg.size(); ++i)
            for (std::uint32_t j = 0; j < bg.size(); ++j) {
                const float s = score(representative(fg, i), representative(bg, j), c);
                // Representatives are compared without penalties, and only a strictly better score
                // replaces the current pair, so the first of equal pairs stays.
                if (s > best) {
                    best = s;
                    ci = i;
                    cj = j;
                }
            }
        const std::vector<double> pf = penalties(fg, ci), pb = penalties(bg, cj);
        for (std::size_t i = 0; i < pf.size(); ++i)
            for (std::size_t j = 0; j < pb.size(); ++j) {
                const ColourSample<T>& a = fg.begin(ci)[i];
                const ColourSample<T>& b = bg.begin(cj)[j];
                const Vec3 f{double(a[0]), double(a[1]), double(a[2])}, g{double(b[0]), double(b[1]), double(b[2])};
                // The subtraction runs in double, foreground penalty first, and is rounded to
                // float once at the end. Another order could round differently and no longer match
                // bit for bit.
                const float total = float((double(score(f, g, c)) - pf[i]) - pb[j]);
                if (total > fit.score) {
                    fit.score = total;
                    fit.foreground = {float(f[0]), float(f[1]), float(f[2])};
                    fit.background = {float(g[0]), float(g[1]), float(g[2])};
                }
            }
        return fit;
    }
};

// Random clusters as a palette cell holds them: up to 27 clusters of up to 27 samples, some
// of one sample, some flat, some of one repeated colour, drawn from a few colours so that
// scores tie. Samples are drawn from 0..top and held in 8-bit steps of `scale` samples.
template <typename T>
struct RandomCell {
    // Same layout as BasicClusters: starts has one entry more than there are clusters, and each
    // cluster ends where the next begins.
    std::vector<ColourSample<T>> samples, representatives;
    std::vector<std::uint32_t> starts{0};

    RandomCell(std::mt19937& random, unsigned top, double scale)
    {
        const int clusters = 1 + int(random() % 27);
        for (int k = 0; k < clusters; ++k) {
            const int size = 1 + int(random() % 27);
            const int kind = int(random() % 4);
            const std::array<unsigned, 3> base{unsigned(random() % (top + 1u)), unsigned(random() % (top + 1u)),
                                               unsigned(random() % (top + 1u))};
            // Remembered as an index because push_back may move the samples and would invalidate a
            // pointer taken now.
            const std::size_t first = samples.size();
            for (int i = 0; i < size; ++i) {
                std::array<unsigned, 3> s = base;
                // The spread is the number of different offsets. Kind 0 gets 1, so the offset is
                // always 0 and the colour repeats; kind 1 gets offsets 0 to 3; the others range
                // over an eighth of the scale, which is 0 to 31 for a top of 255.
                const unsigned spread = kind == 0 ? 1u : kind == 1 ? 4u : top / 8u + 1u;
                for (int ch = 0; ch < 3; ++ch)
                    if (kind != 2 || ch == 0) // kind 2: samples on one line
                        s[std::size_t(ch)] = std::min<unsigned>(top, base[std::size_t(ch)] + random() % spread);
                // For 8-bit samples the scale is 1 and the value is unchanged. For float samples
                // the division leaves fractions of a step, so values between whole steps are
                // tested too.
                samples.push_back({T(s[0] / scale), T(s[1] / scale), T(s[2] / scale)});
            }
            starts.push_back(std::uint32_t(samples.size()));
            // Taken only once the cluster is complete, since each added sample can shift the mean
            // and thereby the nearest sample.
            representatives.push_back(representativeSample(samples.data() + first, samples.data() + samples.size()));
        }
    }
    ClusterList<T> list() const
    {
        return {samples.data(), starts.data(), representatives.data(), std::uint32_t(starts.size() - 1)};
    }
};

template <typename T>
void expectSolveMatchesReference(unsigned top, double scale)
{
    std::mt19937 random(11);
    // One scratch serves all solves, so anything left over from a larger cell would show up as a
    // mismatch in a later, smaller one.
    SolveScratch scratch;
    for (int round = 0; round < 400; ++round) {
        // Both cells draw from the same generator, foreground first, so the sequence of cases is
        // fixed by the seed.
        const RandomCell<T> fg(random, top, scale), bg(random, top, scale);
        for (int pixel = 0; pixel < 8; ++pixel) {
            // Pixel colours anywhere, or exactly a sample's colour.
            Colour3f c;
            const std::vector<ColourSample<T>>& pool = pixel % 2 ? fg.samples : bg.samples;
            const ColourSample<T>& s = pool[random() % pool.size()];
            // Pixels 0 to 3 take a sample's exact colour, alternating between background and
            // foreground, which produces perfect fits and many ties. Pixels 4 to 7 take a random
            // colour plus 0 to 0.75 of a step, which can reach 255.75 and so lie beyond every
            // sample.
            for (int ch = 0; ch < 3; ++ch)
                c[std::size_t(ch)] = pixel < 4 ? float(s[std::size_t(ch)])
                                               : float((random() % (top + 1u)) / scale) + float(random() % 4) * 0.25f;
            const BlendFit expected = ReferenceSolve::solve(fg.list(), bg.list(), c);
            BlendFit fit;
            solveBlendPixels(fit, fg.list(), bg.list(), c, scratch);
            // Floats are compared exactly on purpose: a tolerance would hide a tie settled in
            // favour of a different pair.
            ASSERT_EQ(fit.score, expected.score) << round << " " << pixel;
            ASSERT_EQ(fit.foreground, expected.foreground) << round << " " << pixel;
            ASSERT_EQ(fit.background, expected.background) << round << " " << pixel;
        }
    }
}

} // namespace

TEST(PaletteSolve, MatchesThePairByPairReferenceOnRandomCells)
{
    // 8-bit samples, and 16-bit ones of either scale held in 8-bit steps.
    expectSolveMatchesReference<std::uint8_t>(255, 1.0);
    // Both wide ranges end at 255 steps: 65535 / 257 here, and 32768 divided by 32768 / 255 in the
    // next call.
    expectSolveMatchesReference<float>(65535, 257.0);
    expectSolveMatchesReference<float>(32768, 32768.0 / 255.0);
}
