/*
 * Builds pyramids of colour palettes from small images and checks their shape, contents and
 * failure behaviour. A pixel image and a status array go through buildPalettes, which fills a list
 * of levels from finest to coarsest, each cell holding clusters of colour samples and a pointer to
 * its parent one level up. The helpers in the first anonymous namespace make inputs whose index
 * ranges agree and copy a cell's clusters into plain vectors for comparison. The last test runs
 * the same picture through the 8-bit and 16-bit paths and requires equal palettes.
 */
#include "engine/blending/palette/PaletteQuadtree.h"
#include "engine/blending/palette/ChoicesBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/base/PixelStatus.h"
#include "tests/engine/ProgressRecorder.h"

using namespace orvane::matting;

namespace {

using Image8 = blitz::Array<PalettePixel<std::uint8_t>, 2>;

// A pixel becomes a sample when its status has both the class bit asked for and the WorkMarkB bit,
// so each constant carries the two together.
constexpr std::uint8_t kKeepInPass = LmStatusKeep | LmStatusWorkMarkB;
constexpr std::uint8_t kDeleteInPass = LmStatusDelete | LmStatusWorkMarkB;

// Index bases are free because cell indices come from halving the absolute pixel index, not the
// offset within the image. An image starting at row 3 therefore begins in the middle of a 2 x 2
// block.
Image8 imageOver(int r0, int c0, int rows, int columns)
{
    // A blitz Range includes its last index, hence the - 1: base 3 with 37 rows gives rows 3 to
    // 39.
    Image8 image(blitz::Range(r0, r0 + rows - 1), blitz::Range(c0, c0 + columns - 1));
    image = PalettePixel<std::uint8_t>(0, 0, 0, 255);
    return image;
}

// Takes over the image's index bounds as well as its size, so at scale 1 the same (i, j) addresses
// a pixel and its status.
StatusArray statusLike(const Image8& image, std::uint8_t value)
{
    StatusArray status(blitz::Range(image.lbound(0), image.ubound(0)), blitz::Range(image.lbound(1), image.ubound(1)));
    status = value;
    return status;
}

// The two 1.0f scales map each pixel onto the status entry with its own indices. The default span
// carries no recorder, so only the progress test passes one.
PaletteLevels<std::uint8_t> build(const Image8& image, const StatusArray& status, int classMask, double distance,
                                  ProgressSpan span = ProgressSpan())
{
    PaletteLevels<std::uint8_t> levels;
    buildPalettes(levels, image, PaletteSampling{&status, 1.0f, 1.0f, classMask}, distance, span);
    return levels;
}

using Samples = std::vector<ColourSample<std::uint8_t>>;

// The samples of each cluster of a cell.
std::vector<Samples> clustersIn(const PaletteLevel<std::uint8_t>& level, int i, int j)
{
    // The list refers to samples stored in the level, and copying each range from begin(k) to
    // end(k) lets tests compare clusters by value.
    const ClusterList<std::uint8_t> list = level.clustersOf(level.cells(i, j));
    std::vector<Samples> clusters;
    for (std::uint32_t k = 0; k < list.size(); ++k)
        clusters.emplace_back(list.begin(k), list.end(k));
    return clusters;
}

std::size_t sampleCount(const PaletteLevel<std::uint8_t>& level, int i, int j)
{
    // Summing over clusters keeps the count independent of how the cell was split, and a cell
    // without clusters gives 0.
    std::size_t n = 0;
    for (const Samples& c : clustersIn(level, i, j))
        n += c.size();
    return n;
}

} // namespace

TEST(PaletteQuadtree, LevelExtentsFollowTheHalvingRule)
{
    struct Case {
        int base, extent, levelBase, levelExtent;
    };
    // The first and last index are each halved, rounding down, and the extent follows from them.
    // Base 1 with 4 rows covers rows 1 to 4, which halve to 0 to 2, so three cells are needed,
    // while base 2 with 4 rows covers 2 to 5 and needs only cells 1 and 2.
    const Case cases[] = {{1, 3, 0, 2}, {2, 4, 1, 2}, {1, 4, 0, 3}, {0, 1, 0, 1}, {0, 2, 0, 1}, {5, 1, 2, 1}, {0, 7, 0, 4}};
    for (const Case& k : cases) {
        const Image8 image = imageOver(k.base, 0, k.extent, 1);
        const StatusArray status = statusLike(image, 0);
        const auto level = buildFinestLevel(image, PaletteSampling{&status, 1.0f, 1.0f, LmStatusKeep});
        EXPECT_EQ(level.cells.lbound(0), k.levelBase) << k.base << "+" << k.extent;
        EXPECT_EQ(level.cells.extent(0), k.levelExtent) << k.base << "+" << k.extent;
    }
}

TEST(PaletteQuadtree, InvariantsHoldOnARandomImage)
{
    // The fixed seed makes the image repeat from run to run. Neither base is a multiple of four,
    // so blocks cut by the image border occur on more than one level.
    std::mt19937 random(5);
    Image8 image = imageOver(3, 1, 37, 29);
    StatusArray status = statusLike(image, 0);
    // Six equally likely statuses, two of them the accepted one, so about a third of the pixels
    // become samples. The others each fail differently: wrong class, no mark, mark with another
    // class, and nothing set.
    const std::uint8_t statuses[] = {kKeepInPass, kKeepInPass, kDeleteInPass, LmStatusKeep, LmStatusWorkMarkB | LmStatusBlend, 0};
    for (int i = image.lbound(0); i <= image.ubound(0); ++i)
        for (int j = image.lbound(1); j <= image.ubound(1); ++j) {
            image(i, j) = PalettePixel<std::uint8_t>(std::uint8_t(random()), std::uint8_t(random() % 90),
                                                     std::uint8_t(random() % 40), 255);
            status(i, j) = statuses[random() % 6];
        }
    const auto levels = build(image, status, LmStatusKeep, 11.71875);
    ASSERT_GE(levels.size(), 2u);
    // Halving goes on until one cell covers the whole image, which is what lets a lookup climbing
    // from any pixel end at a common root.
    EXPECT_EQ(levels.back().cells.numElements(), 1);

    for (std::size_t l = 0; l < levels.size(); ++l) {
        const auto& cells = levels[l].cells;
        for (int i = cells.lbound(0); i <= cells.ubound(0); ++i)
            for (int j = cells.lbound(1); j <= cells.ubound(1); ++j) {
                // Parents are compared by address, so the link has to lead to the very cell stored
                // in the next level, not to an equal copy. Halving the cell index finds it: cell
                // (5, 7) belongs to (2, 3).
                if (l + 1 < levels.size())
                    EXPECT_EQ(cells(i, j).parent, &levels[l + 1].cells(i / 2, j / 2));
                else
                    EXPECT_EQ(cells(i, j).parent, nullptr);
                const std::vector<Samples> clusters = clustersIn(levels[l], i, j);
                // A finest cell keeps its pixels as one unsplit cluster of at most the four in its
                // block. Coarser cells are capped at 27 clusters of 27 samples each.
                EXPECT_LE(clusters.size(), l == 0 ? 1u : 27u);
                for (const Samples& c : clusters) {
                    // A cluster that exists has at least one sample; a cell with nothing to offer
                    // has no clusters instead of an empty one.
                    EXPECT_FALSE(c.empty());
                    EXPECT_LE(c.size(), l == 0 ? 4u : 27u);
                }
            }
    }

    // Level 0 holds exactly the in-pass Keep pixels of each 2 x 2 block, in row order.
    const auto& cells0 = levels[0].cells;
    // Uses the bounds of level 0 itself, so i / 2 and j / 2 of every image pixel are valid indices
    // here and each cell is compared, including those that receive no sample.
    blitz::Array<Samples, 2> expected(blitz::Range(cells0.lbound(0), cells0.ubound(0)),
                                      blitz::Range(cells0.lbound(1), cells0.ubound(1)));
    for (int i = image.lbound(0); i <= image.ubound(0); ++i)
        for (int j = image.lbound(1); j <= image.ubound(1); ++j)
            if (status(i, j) == kKeepInPass)
                expected(i / 2, j / 2).push_back({image(i, j)[0], image(i, j)[1], image(i, j)[2]});
    for (int i = expected.lbound(0); i <= expected.ubound(0); ++i)
        for (int j = expected.lbound(1); j <= expected.ubound(1); ++j) {
            const std::vector<Samples> clusters = clustersIn(levels[0], i, j);
            // A cell without samples has no cluster 0 to read, so it is compared as an empty list.
            EXPECT_EQ(clusters.empty() ? Samples() : clusters[0], expected(i, j)) << i << "," << j;
        }
}

TEST(PaletteQuadtree, SampleNeedsTheInPassMarkAndTheClass)
{
    // Columns 0 and 1 fall into cell (0, 0), columns 2 and 3 into cell (0, 1). The two counts thus
    // show that neither bit suffices alone, and that only column 3 counts in the second cell.
    const Image8 image = imageOver(0, 0, 1, 4);
    StatusArray status = statusLike(image, 0);
    status(0, 0) = LmStatusKeep;             // class without the mark
    status(0, 1) = LmStatusWorkMarkB;        // mark without the class
    status(0, 2) = kDeleteInPass;      // the other side
    // The extra WorkMarkA bit must not disqualify the pixel: the needed bits are tested for, not
    // the whole status value.
    status(0, 3) = kKeepInPass | LmStatusWorkMarkA;
    const auto levels = build(image, status, LmStatusKeep, 10.0);
    EXPECT_EQ(sampleCount(levels[0], 0, 0), 0u);
    EXPECT_EQ(sampleCount(levels[0], 0, 1), 1u);
}

TEST(PaletteQuadtree, ProgressReportsHalvingSteps)
{
    ProgressRecorder log;
    const Image8 image = imageOver(0, 0, 16, 3); // levels of 8, 4, 2 and 1 rows
    const auto levels = build(image, statusLike(image, kKeepInPass), LmStatusKeep, 10.0, ProgressSpan(&log, 0.0f));
    EXPECT_EQ(levels.size(), 4u);
    // The first entry is the start, then each level takes half of what remains: 0.5, 0.75, 0.875,
    // 0.9375. The number of levels need not be known beforehand, and the build itself never
    // reports 1.
    EXPECT_EQ(log.fractions, (std::vector<float>{0.0f, 0.5f, 0.75f, 0.875f, 0.9375f}));

    // Both images fit in one finest cell, the second because rows 4 and 5 halve to 2 and columns 6
    // and 7 to 3. A single level still reports its half step.
    for (const Image8& single : {imageOver(0, 0, 1, 1), imageOver(4, 6, 2, 2)}) {
        ProgressRecorder one;
        EXPECT_EQ(build(single, statusLike(single, kKeepInPass), LmStatusKeep, 10.0, ProgressSpan(&one, 0.0f)).size(), 1u);
        EXPECT_EQ(one.fractions, (std::vector<float>{0.0f, 0.5f}));
    }
}

TEST(PaletteQuadtree, CoarserCellsSplitFarGroupsAndCondenseToTruncatedMeans)
{
    // A 4 x 4 image: one level-1 cell over 16 pixels.
    Image8 image = imageOver(0, 0, 4, 4);
    // All pixels are samples although their alpha is 0 below, because the status alone decides.
    const StatusArray status = statusLike(image, kKeepInPass);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            image(i, j) = (i + j) % 2 ? PalettePixel<std::uint8_t>(10, 10, 10, 0) : PalettePixel<std::uint8_t>(11, 11, 11, 0);

    // Halves sqrt(3) apart: one cluster, condensed to the truncated mean.
    auto levels = build(image, status, LmStatusKeep, 10.0);
    // Stops the test before levels[1] is read if the second level is absent.
    ASSERT_EQ(levels.size(), 2u);
    // Each block holds two pixels of 10 and two of 11 per channel, so the mean is 10.5 and
    // truncates to 10. Rounding to nearest would give 11 and fail here.
    EXPECT_EQ(clustersIn(levels[1], 0, 0), (std::vector<Samples>{{{10, 10, 10}}}));

    // Far groups split into two clusters, each condensed to its colour.
    for (int i = 0; i < 4; ++i)
        image(i, 3) = PalettePixel<std::uint8_t>(200, 10, 10, 0);
    // Column 3 now lies about 190 steps away in red, far beyond the split distance of 10. The
    // remaining twelve pixels still average 10.5, so the first cluster keeps its colour.
    levels = build(image, status, LmStatusKeep, 10.0);
    EXPECT_EQ(clustersIn(levels[1], 0, 0), (std::vector<Samples>{{{10, 10, 10}}, {{200, 10, 10}}}));
}

TEST(PaletteQuadtree, SideWithoutSamplesHasNoClusters)
{
    // Nine rows halve to 5, 3, 2 and 1 cells, hence four levels even though no pixel has the
    // requested class.
    const Image8 image = imageOver(0, 0, 9, 5);
    const auto levels = build(image, statusLike(image, kDeleteInPass), LmStatusKeep, 10.0);
    ASSERT_EQ(levels.size(), 4u);
    for (std::size_t l = 0; l < levels.size(); ++l)
        for (auto cell = levels[l].cells.begin(); cell != levels[l].cells.end(); ++cell) {
            EXPECT_FALSE(cell->hasSamples());
            // The parent links are set in empty cells too, with null only at the top, so a climb
            // can pass through them.
            EXPECT_EQ(cell->parent == nullptr, l + 1 == levels.size());
        }
}

TEST(PaletteQuadtree, ImageWithoutPixelsAddsNoLevel)
{
    // No rows but six columns: one empty dimension is enough for the image to have no pixels.
    const Image8 image(0, 6);
    StatusArray status(6, 6);
    status = 0;
    EXPECT_TRUE(build(image, status, LmStatusKeep, 10.0).empty());
}

TEST(PaletteQuadtree, PixelsMappingOutsideTheStatusArrayAreRefused)
{
    const Image8 image = imageOver(0, 0, 6, 6);
    StatusArray status(3, 3);
    status = 0;
    PaletteLevels<std::uint8_t> levels;
    // Row 3 already lies beyond the 3 x 3 status array. The refusal does not depend on finding a
    // sample, since the statuses are all 0.
    EXPECT_THROW(buildPalettes(levels, image, PaletteSampling{&status, 1.0f, 1.0f, LmStatusKeep}, 10.0, ProgressSpan()),
                 std::out_of_range);
    // At half resolution the same image fits.
    status = kKeepInPass;
    // At scale 0.5 the last index, 5, has to land within 0 to 2. The same levels object is passed
    // again after the throw, so a refused build must leave it fit for reuse.
    EXPECT_NO_THROW(buildPalettes(levels, image, PaletteSampling{&status, 0.5f, 0.5f, LmStatusKeep}, 10.0, ProgressSpan()));
}

namespace {

// Every level's clusters, samples and representatives, as 8-bit steps in floats.
struct LevelContents {
    std::vector<std::uint32_t> clusterStarts;
    std::vector<ColourSample<float>> samples, representatives;

    // Compares the floats exactly, so even a tiny difference in one sample makes two levels
    // unequal.
    bool operator==(const LevelContents&) const = default;
};

// Conversion to float gives palettes of different sample types one common form. It loses nothing
// for 8-bit values, as a float holds every integer from 0 to 255 exactly.
template <typename T>
std::vector<LevelContents> contentsOf(const PaletteLevels<T>& levels)
{
    const auto asFloats = [](const PageArray<ColourSample<T>>& from) {
        std::vector<ColourSample<float>> to;
        for (const ColourSample<T>& s : from)
            to.push_back({float(s[0]), float(s[1]), float(s[2])});
        return to;
    };
    std::vector<LevelContents> contents;
    for (const PaletteLevel<T>& level : levels)
        contents.push_back({std::vector<std::uint32_t>(level.clusterStarts.begin(), level.clusterStarts.end()),
                            asFloats(level.samples), asFloats(level.representatives)});
    return contents;
}

} // namespace

TEST(PaletteQuadtree, SixteenBitCopySplitsLikeTheEightBitImage)
{
    // Four colour groups with a few steps of noise, all Keep samples. The 16-bit copies (each
    // sample x 257, and at the half scale) are read back into the 8-bit steps, so the splits,
    // the truncated condensed colours and every tie come out exactly as for the 8-bit image.
    std::mt19937 random(11);
    // The largest channel is 200 and the noise adds at most 8, so the sum stays within 8 bits and
    // never wraps.
    const PalettePixel<std::uint8_t> groups[] = {{40, 60, 200, 255}, {200, 40, 40, 255}, {90, 160, 70, 255},
                                                 {120, 120, 120, 255}};
    Image8 image = imageOver(0, 0, 32, 32);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            PalettePixel<std::uint8_t> p = groups[(i / 8 + j / 8 + int(random() % 2)) % 4];
            for (int k = 0; k < 3; ++k)
                p[k] = std::uint8_t(p[k] + random() % 9);
            image(i, j) = p;
        }
    const StatusArray status = statusLike(image, kKeepInPass);
    // Full white comes out as 255 x 257 = 65535 in the first copy and as 32768 in the second.
    for (const double scale : {257.0, 32768.0 / 255.0}) {
        blitz::Array<PalettePixel<std::uint16_t>, 2> wide(32, 32);
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j)
                for (int k = 0; k < 4; ++k)
                    wide(i, j)[k] = std::uint16_t(std::lround(image(i, j)[k] * scale));
        for (const float paletteSize : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(std::to_string(scale) + " samples a step, palette size " + std::to_string(paletteSize));
            PaletteLevels<std::uint8_t> eightBit;
            buildPalettes(eightBit, image, PaletteSampling{&status, 1.0f, 1.0f, LmStatusKeep},
                          paletteSplitDistance(paletteSize), ProgressSpan());
            PaletteLevels<float> sixteenBit;
            // The same split distance serves both builds because it is measured in 8-bit steps.
            // The scale passed in the sampling is what brings the wide samples down to those
            // steps.
            buildPalettes(sixteenBit, wide, PaletteSampling{&status, 1.0f, 1.0f, LmStatusKeep, scale},
                          paletteSplitDistance(paletteSize), ProgressSpan());
            // Guards against a trivial pass: the comparison should reach levels above the finest,
            // where clusters are split and condensed.
            ASSERT_GT(eightBit.size(), 2u);
            EXPECT_TRUE(contentsOf(sixteenBit) == contentsOf(eightBit));
        }
    }
}
