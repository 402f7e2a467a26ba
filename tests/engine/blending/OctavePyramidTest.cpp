#include "engine/blending/OctavePyramid.h"
#include "tests/engine/ArrayOver.h"
#include "tests/engine/ProgressRecorder.h"

#include "engine/base/ProcessorCount.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <vector>

namespace {

constexpr StatusByte kKeep = 0x02;
constexpr StatusByte kDelete = 0x04;

// A status array and an 8-bit colour image over `rows` x `columns` from `base`, all Delete,
// colour (row, column, 7) so that sums tell pixels apart.
struct Scene {
    blitz::Array<StatusByte, 2> status;
    blitz::Array<ImagePixel8, 2> colour;

    Scene(IndexRect extent)
        : status(arrayOver<StatusByte>(extent)), colour(arrayOver<ImagePixel8>(extent))
    {
        status = kDelete;
        for (int i = extent.lboundRow; i <= extent.uboundRow; ++i)
            for (int j = extent.lboundColumn; j <= extent.uboundColumn; ++j)
                colour(i, j) = ImagePixel8(std::uint8_t(i), std::uint8_t(j), 7, 255);
    }

    OctavePyramid build(const IndexRect& domain, StatusByte classBit, ProgressSpan span = {}) const
    {
        OctavePyramid pyramid;
        buildOctavePyramid(status, domain, classBit, pyramid, colour, span);
        return pyramid;
    }
};

IndexRect boundsOf(const OctaveLevel& level) { return domainOf(level); }

// The pyramid as one raster pass over the domain sums it: each boundary pixel added to its
// cell in raster order, cells listed in order of first contribution, then halved.
OctavePyramid plainPyramid(const blitz::Array<StatusByte, 2>& status, const blitz::Array<ImagePixel16, 2>& colour,
                           const IndexRect& domain, StatusByte classBit)
{
    const auto has = [&](int i, int j) { return (status(i, j) & classBit) != 0; };
    OctaveLevel level(blitz::Range(domain.lboundRow / 2, domain.uboundRow / 2),
                      blitz::Range(domain.lboundColumn / 2, domain.uboundColumn / 2));
    level = 0.0f;
    OctaveCellList cells;
    for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
        for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j) {
            const bool boundary = (i > domain.lboundRow && !has(i - 1, j)) || (j > domain.lboundColumn && !has(i, j - 1)) ||
                                  (i < domain.uboundRow && !has(i + 1, j)) || (j < domain.uboundColumn && !has(i, j + 1));
            if (!has(i, j) || !boundary)
                continue;
            OctaveCell& cell = level(i / 2, j / 2);
            if (cell[3] == 0.0f)
                cells.push_back({i / 2, j / 2});
            for (int k = 0; k < 3; ++k)
                cell[k] += float(colour(i, j)[k]);
            cell[3] += 1.0f;
        }
    OctavePyramid pyramid;
    if (cells.empty())
        return pyramid;
    pyramid.push_back(level);
    while (std::max(level.extent(0), level.extent(1)) >= 2) {
        OctaveCellList coarser;
        level.reference(halveLevel(level, cells, coarser));
        pyramid.push_back(level);
        cells.swap(coarser);
    }
    return pyramid;
}

// Random classes and 16-bit colours (whose sums outgrow the float's integers, so that the
// order of additions shows) over a domain taller than the bands summed side by side,
// starting on an odd row: every level is bit for bit the plain pass's on any thread count.
TEST(OctavePyramid, SameAsOneRasterPassOnAnyThreadCount)
{
    const IndexRect whole(0, 0, 180, 70);
    blitz::Array<StatusByte, 2> status = arrayOver<StatusByte>(whole);
    blitz::Array<ImagePixel16, 2> colour = arrayOver<ImagePixel16>(whole);
    std::mt19937 random(48);
    for (int i = 0; i <= whole.uboundRow; ++i)
        for (int j = 0; j <= whole.uboundColumn; ++j) {
            status(i, j) = random() % 3 == 0 ? kKeep : kDelete;
            colour(i, j) =
                ImagePixel16(std::uint16_t(random()), std::uint16_t(random()), std::uint16_t(random()), 0xffff);
        }
    const IndexRect domain(3, 1, 176, 66);
    for (const StatusByte classBit : {kKeep, kDelete}) {
        const OctavePyramid expected = plainPyramid(status, colour, domain, classBit);
        ASSERT_GT(expected.size(), 5u);
        for (int threads : {1, 3, 8}) {
            orvane::utility::ForcedProcessorCount processors(threads);
            OctavePyramid pyramid;
            buildOctavePyramid(status, domain, classBit, pyramid, colour, ProgressSpan());
            ASSERT_EQ(pyramid.size(), expected.size());
            for (std::size_t k = 0; k < pyramid.size(); ++k) {
                ASSERT_EQ(boundsOf(pyramid[k]), boundsOf(expected[k]));
                EXPECT_TRUE(blitz::all(pyramid[k][0] == expected[k][0] && pyramid[k][1] == expected[k][1] &&
                                       pyramid[k][2] == expected[k][2] && pyramid[k][3] == expected[k][3]))
                    << "level " << k << ", class " << int(classBit) << ", " << threads << " threads";
            }
        }
    }
}

TEST(OctavePyramid, LevelsHalveUntilOneCellRemains)
{
    struct Case {
        const char* name;
        IndexRect domain;
        IndexPoint keep;
        std::vector<IndexRect> levels;
    };
    const Case cases[] = {
        {"5 x 3 from the origin", {0, 0, 4, 2}, {2, 1}, {{0, 0, 2, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}}},
        {"2 x 1 from the origin", {0, 0, 1, 0}, {0, 0}, {{0, 0, 0, 0}}},
        {"odd lower bounds", {3, 3, 6, 6}, {4, 5}, {{1, 1, 3, 3}, {0, 0, 1, 1}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(IndexRect(0, 0, 9, 9));
        scene.status(c.keep.row, c.keep.column) = kKeep;
        const OctavePyramid pyramid = scene.build(c.domain, kKeep);
        ASSERT_EQ(pyramid.size(), c.levels.size());
        for (std::size_t k = 0; k < pyramid.size(); ++k)
            EXPECT_EQ(boundsOf(pyramid[k]), c.levels[k]) << "level " << k;
        // The only boundary pixel is summed once into level 0, and every coarser level holds it.
        for (const OctaveLevel& level : pyramid)
            EXPECT_EQ(blitz::sum(level[3]), 1.0f);
        const OctaveCell& cell = pyramid[0](c.keep.row / 2, c.keep.column / 2);
        EXPECT_EQ(cell[0], float(c.keep.row));
        EXPECT_EQ(cell[1], float(c.keep.column));
        EXPECT_EQ(cell[2], 7.0f);
    }
}

TEST(OctavePyramid, NoBoundaryPixelsGiveAnEmptyPyramidAndOneReport)
{
    Scene scene(IndexRect(0, 0, 7, 7));
    // Keep fills the domain; the Delete pixels around it lie outside and are not looked at.
    const IndexRect domain(2, 2, 5, 5);
    viewOf(scene.status, domain) = kKeep;

    struct Case {
        const char* name;
        IndexRect domain;
        StatusByte classBit;
    };
    const Case cases[] = {
        {"class fills the domain", domain, kKeep},
        {"no pixel of the class", domain, kDelete},
        {"a single pixel", {0, 0, 0, 0}, kDelete},
        {"an empty domain", {1, 0, 0, 5}, kKeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressRecorder progress;
        const OctavePyramid pyramid = scene.build(c.domain, c.classBit, spanOver(progress, 0.0f, 0.6f));
        EXPECT_TRUE(pyramid.empty());
        ASSERT_EQ(progress.fractions.size(), 1u);
        EXPECT_FLOAT_EQ(progress.fractions[0], 0.15f);
        const OctaveCell sample = octavePyramidSample(3.0f, 4.0f, pyramid);
        EXPECT_TRUE(blitz::all(0.0f == sample));
    }
}

TEST(OctavePyramid, ProgressOfAThreeLevelBuild)
{
    Scene scene(IndexRect(0, 0, 4, 2));
    scene.status(2, 1) = kKeep;
    ProgressRecorder progress;
    const OctavePyramid pyramid = scene.build(IndexRect(0, 0, 4, 2), kKeep, ProgressSpan(&progress, 0.0f));
    ASSERT_EQ(pyramid.size(), 3u);
    const std::vector<float> expected{0.0f, 0.25f, 0.375f, 0.4375f, 1.0f};
    EXPECT_EQ(progress.fractions, expected);
}

TEST(OctavePyramid, CancelFromProgressPropagates)
{
    for (int report : {2, 3, 5}) {
        Scene scene(IndexRect(0, 0, 4, 2));
        scene.status(2, 1) = kKeep;
        ProgressRecorder progress;
        progress.cancelAtReport = report;
        OctavePyramid pyramid;
        EXPECT_THROW(buildOctavePyramid(scene.status, IndexRect(0, 0, 4, 2), kKeep, pyramid, scene.colour,
                                        ProgressSpan(&progress, 0.0f)),
                     LmExCancel)
            << "cancel at report " << report;
    }
}

// Random statuses and colours over a domain with odd bounds inside a larger array: the 16-bit
// member must give the same pyramid as the 8-bit one on the same channel values, and summing
// 16-bit values as they come gives 257 times the sums of the 8-bit values widened by 257.
TEST(OctavePyramid, EightAndSixteenBitMembersAgree)
{
    const IndexRect extent(2, 3, 20, 21), domain(3, 5, 17, 20);
    auto status = arrayOver<StatusByte>(extent);
    auto colour8 = arrayOver<ImagePixel8>(extent);
    auto same16 = arrayOver<ImagePixel16>(extent), wide16 = arrayOver<ImagePixel16>(extent);
    std::mt19937 random(11);
    const StatusByte statuses[] = {0x02, 0x04, 0x08, 0x01, 0x82, 0x14};
    for (int i = extent.lboundRow; i <= extent.uboundRow; ++i)
        for (int j = extent.lboundColumn; j <= extent.uboundColumn; ++j) {
            status(i, j) = statuses[random() % 6];
            for (int c = 0; c < 4; ++c) {
                colour8(i, j)[c] = std::uint8_t(random());
                same16(i, j)[c] = colour8(i, j)[c];
                wide16(i, j)[c] = std::uint16_t(colour8(i, j)[c] * 257);
            }
        }
    for (StatusByte classBit : {kKeep, kDelete}) {
        OctavePyramid p8, pSame, pWide;
        buildOctavePyramid(status, domain, classBit, p8, colour8, ProgressSpan());
        buildOctavePyramid(status, domain, classBit, pSame, same16, ProgressSpan());
        buildOctavePyramid(status, domain, classBit, pWide, wide16, ProgressSpan());
        ASSERT_FALSE(p8.empty());
        ASSERT_EQ(pSame.size(), p8.size());
        ASSERT_EQ(pWide.size(), p8.size());
        for (std::size_t k = 0; k < p8.size(); ++k) {
            ASSERT_EQ(boundsOf(pSame[k]), boundsOf(p8[k]));
            ASSERT_EQ(boundsOf(pWide[k]), boundsOf(p8[k]));
            for (int c = 0; c < 3; ++c) {
                EXPECT_TRUE(blitz::all(pSame[k][c] == p8[k][c])) << "level " << k << " channel " << c;
                EXPECT_TRUE(blitz::all(pWide[k][c] == p8[k][c] * 257.0f)) << "level " << k << " channel " << c;
            }
            EXPECT_TRUE(blitz::all(pSame[k][3] == p8[k][3]));
            EXPECT_TRUE(blitz::all(pWide[k][3] == p8[k][3]));
        }
    }
}

// A 2 x 2 Keep block makes one full level-0 cell. At that cell's centre level 0 alone gives
// a test value of exactly 2.0, which must not stop the sample; level 1 then does.
TEST(OctavePyramidSample, StopTestIsStrict)
{
    Scene scene(IndexRect(0, 0, 5, 5));
    viewOf(scene.status, IndexRect(2, 2, 3, 3)) = kKeep;
    const OctavePyramid pyramid = scene.build(IndexRect(0, 0, 5, 5), kKeep);
    ASSERT_EQ(pyramid.size(), 3u);
    ASSERT_EQ(pyramid[0](1, 1)[3], 4.0f);

    const OctaveCell sample = octavePyramidSample(3.0f, 3.0f, pyramid);
    // Level 0: the cell alone, 4 / 16. Level 1 (cell size 4): fx = fy = 0.25 with the block in
    // cell (0, 0) weighted 0.75 x 0.75 / 256. Level 2 would add 4 / 4096 more.
    const float level1 = 0.75f * 0.75f * 4.0f / 256.0f;
    EXPECT_EQ(sample[3], 0.25f + level1);
    EXPECT_EQ(sample[2], 7.0f * (0.25f + level1));
    EXPECT_EQ(sample[0], (2 + 2 + 3 + 3) / 16.0f + 0.75f * 0.75f * (2 + 2 + 3 + 3) / 256.0f);
}

// Hand-made levels isolate the sampler's weights: at (0, 0) every level gives its corner
// cell the full weight 1 / s^4, and a level-0 count just above 4 stops at once.
TEST(OctavePyramidSample, CornerPointAndEarlyStop)
{
    auto level = [](int extent, const OctaveCell& corner) {
        OctaveLevel l(extent, extent);
        l = OctaveCell(1000.0f, 1000.0f, 1000.0f, 1000.0f);
        l(0, 0) = corner;
        return l;
    };
    OctavePyramid pyramid{level(4, OctaveCell(16.0f, 32.0f, 48.0f, 1.0f)), level(2, OctaveCell(256.0f, 0.0f, 0.0f, 2.0f)),
                          level(1, OctaveCell(1e9f, 1e9f, 1e9f, 1e9f))};
    const OctaveCell corner = octavePyramidSample(0.0f, 0.0f, pyramid);
    EXPECT_EQ(corner[0], 1.0f + 1.0f);
    EXPECT_EQ(corner[1], 2.0f);
    EXPECT_EQ(corner[2], 3.0f);
    EXPECT_EQ(corner[3], 1.0f / 16.0f + 2.0f / 256.0f);

    pyramid[0](0, 0) = OctaveCell(0.0f, 0.0f, 0.0f, 4.25f);
    const OctaveCell early = octavePyramidSample(1.0f, 1.0f, pyramid);
    EXPECT_EQ(early[3], 4.25f / 16.0f) << "stops after level 0";
}

} // namespace
