/*
 * Checks the channel filter against a plain grey-level opening and closing, and at the limits of
 * its parameters and image sizes. Each image channel yields two feature bytes, the opening at k
 * and the closing at k + 3, and the helpers pull single bytes out of the pixels for comparison.
 * The parameters are given in the order disc size, colour bits, rank fraction. Rank fraction 0 has
 * an exact reference built from minima and maxima, while other fractions are checked through
 * properties that hold without one.
 */
#include "engine/analysis/classification/ChannelFilter.h"

#include "engine/base/IndexRect.h"
#include "engine/base/ProcessorCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace classification;

namespace {

using Bytes = blitz::Array<std::uint8_t, 2>;
using Kernel = blitz::Array<std::int32_t, 2>;

blitz::Array<ImagePixel8, 2> randomImage(const IndexRect& r, unsigned seed)
{
    // The fourth byte is random as well, so a filter that read it by mistake would fail the
    // comparisons.
    blitz::Array<ImagePixel8, 2> image(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    std::mt19937 random(seed);
    for (auto it = image.begin(); it != image.end(); ++it)
        for (int k = 0; k < 4; ++k)
            (*it)[k] = std::uint8_t(random());
    return image;
}

std::string kernelRows(const Kernel& k)
{
    std::string s;
    for (int i = k.lbound(0); i <= k.ubound(0); ++i) {
        for (int j = k.lbound(1); j <= k.ubound(1); ++j)
            s += k(i, j) ? '#' : '.';
        s += '/';
    }
    return s;
}

// Grey-level opening (the maximum of the minima) or closing (the minimum of the maxima) over the
// disc, centred by a first window reaching to higher indices and a second reaching to lower
// ones, the image edges replicated outward.
Bytes greyLevelFilter(const Bytes& channel, const Kernel& disc, bool opening)
{
    const IndexRect r = domainOf(channel);
    // Indices are clamped to the bounds of the source channel, which also fit the intermediate
    // array because each pass gives its output the same base.
    auto at = [&](const Bytes& a, int row, int column) {
        return int(a(std::clamp(row, r.lboundRow, r.uboundRow), std::clamp(column, r.lboundColumn, r.uboundColumn)));
    };
    auto pass = [&](const Bytes& in, int sign, bool takeMinimum) {
        Bytes out(in.shape());
        out.reindexSelf(in.base());
        for (int row = r.lboundRow; row <= r.uboundRow; ++row)
            for (int column = r.lboundColumn; column <= r.uboundColumn; ++column) {
                // The start value is neutral: 255 for a minimum and 0 for a maximum.
                int v = takeMinimum ? 255 : 0;
                for (int i = 0; i <= disc.ubound(0); ++i)
                    for (int j = 0; j <= disc.ubound(1); ++j)
                        if (disc(i, j)) {
                            const int x = at(in, row + sign * i, column + sign * j);
                            v = takeMinimum ? std::min(v, x) : std::max(v, x);
                        }
                out(row, column) = std::uint8_t(v);
            }
        return out;
    };
    // The second pass mirrors the window, which cancels the offset of the first. With a window two
    // pixels wide, the row 5, 9, 5, 5 has forward minima 5, 5, 5, 5, and the backward maxima keep
    // 5, so an opening removes the single bright pixel. A closing swaps minimum and maximum.
    return pass(pass(channel, 1, opening), -1, !opening);
}

Bytes byteOf(const blitz::Array<AnalysisPixel, 2>& features, int k)
{
    return features.extractComponent(std::uint8_t(), k, 6);
}

// Channels run opposite to the image bytes: channel 0 is byte 2 and channel 2 is byte 0.
Bytes channelOf(const blitz::Array<ImagePixel8, 2>& image, int k)
{
    return image.extractComponent(std::uint8_t(), 2 - k, 4);
}

} // namespace

TEST(ChannelFilter, DiscKernelShapes)
{
    // Disc size n gives a kernel of n + 1 by n + 1 cells. Up to size 2 it is a full square; at
    // size 3 the four corners drop out.
    EXPECT_EQ(kernelRows(discKernel(0)), "#/");
    EXPECT_EQ(kernelRows(discKernel(1)), "##/##/");
    EXPECT_EQ(kernelRows(discKernel(2)), "###/###/###/");
    EXPECT_EQ(kernelRows(discKernel(3)), ".##./####/####/.##./");
}

TEST(ChannelFilter, RankFractionZeroGivesTheGreyLevelOpeningAndClosingCentredOnThePixel)
{
    struct Case {
        IndexRect rect;
        int discSize;
        int maxBits;
    };
    const Case cases[] = {
        {IndexRect(3, -2, 150, 20), 3, 8}, // several bands of rows
        {IndexRect(0, 0, 12, 9), 2, 5},
        {IndexRect(-4, 7, 9, 7), 4, 6},  // one pixel wide
        {IndexRect(5, 0, 5, 11), 1, 8},  // one pixel high
        {IndexRect(0, 0, 1, 2), 5, 7},   // smaller than the disc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discSize);
        const auto image = randomImage(c.rect, 11);
        const auto features = filterChannels(image, {c.discSize, c.maxBits, 0.0f});
        ASSERT_EQ(domainOf(features), c.rect);
        for (int k = 0; k < 3; ++k) {
            Bytes quantised(channelOf(image, k).shape());
            quantised.reindexSelf(image.base());
            // Bits are dropped before the filtering: with 5 bits a byte of 200 becomes 200 >> 3 =
            // 25. The array was moved to the image's base first so that both sides of the
            // assignment cover the same indices.
            quantised = channelOf(image, k) >> (8 - c.maxBits);
            const Kernel disc = discKernel(c.discSize);
            EXPECT_TRUE(blitz::all(byteOf(features, k) == greyLevelFilter(quantised, disc, true))) << "channel " << k;
            EXPECT_TRUE(blitz::all(byteOf(features, k + 3) == greyLevelFilter(quantised, disc, false))) << "channel " << k;
        }
    }
}

TEST(ChannelFilter, MedianRankGivesEqualOpeningAndClosing)
{
    const auto features = filterChannels(randomImage(IndexRect(0, 0, 20, 30), 5), {3, 7, 0.5f});
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(blitz::all(byteOf(features, k) == byteOf(features, k + 3)));
}

TEST(ChannelFilter, DiscSizeZeroKeepsTheRawChannelBytes)
{
    const auto image = randomImage(IndexRect(2, 3, 12, 15), 3);
    // With disc size 0 the colour bits have no effect: 3 bits would turn 200 into 6, but the byte
    // stays 200.
    const auto features = filterChannels(image, {0, 3, 1.0f / 6});
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(blitz::all(byteOf(features, k) == channelOf(image, k)));
        EXPECT_TRUE(blitz::all(byteOf(features, k + 3) == channelOf(image, k)));
    }
}

TEST(ChannelFilter, ColourBitsSetTheRangeOfEveryFeature)
{
    blitz::Array<ImagePixel8, 2> white(9, 9);
    white = ImagePixel8(255, 255, 255, 255);
    // A uniform image is unchanged by opening and closing, so the result is 255 >> (8 - bits): 7
    // for 3 bits and 0 for 0 bits.
    for (auto [bits, expected] : {std::pair{0, 0}, std::pair{3, 7}, std::pair{8, 255}}) {
        const auto features = filterChannels(white, {2, bits, 1.0f / 6});
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(blitz::all(expected == byteOf(features, k))) << bits << " bits, byte " << k;
    }
    const auto noise = filterChannels(randomImage(IndexRect(0, 0, 15, 15), 9), {2, 0, 1.0f / 6});
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(blitz::all(0 == byteOf(noise, k)));
}

TEST(ChannelFilter, OneAndManyThreadsGiveTheSameFeatures)
{
    const auto image = randomImage(IndexRect(-5, 4, 120, 90), 21);
    const ChannelFilterParams params{4, 7, 1.0f / 6};
    blitz::Array<AnalysisPixel, 2> one, many;
    {
        // The forced count is tied to this block, so it ends before the next one is set.
        orvane::utility::ForcedProcessorCount forced(1);
        // Assigning with = would copy elements into an array that is still empty; reference()
        // takes over the result with its bounds.
        one.reference(filterChannels(image, params));
    }
    {
        orvane::utility::ForcedProcessorCount forced(8);
        many.reference(filterChannels(image, params));
    }
    ASSERT_EQ(domainOf(one), domainOf(many));
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(blitz::all(byteOf(one, k) == byteOf(many, k))) << "byte " << k;
}

TEST(ChannelFilter, EmptyAndOnePixelImages)
{
    // A zero extent in one direction must not lose the other: 0 x 6 stays 0 x 6.
    for (auto [rows, columns] : {std::pair{0, 0}, std::pair{0, 6}, std::pair{6, 0}}) {
        blitz::Array<ImagePixel8, 2> empty(rows, columns);
        const auto features = filterChannels(empty, {3, 8, 1.0f / 6});
        EXPECT_EQ(features.extent(0), rows);
        EXPECT_EQ(features.extent(1), columns);
    }
    blitz::Array<ImagePixel8, 2> one(blitz::Range(7, 7), blitz::Range(-3, -3));
    one = ImagePixel8(200, 100, 50, 255); // channels 0, 1, 2 are bytes 2, 1, 0
    // The disc is larger than the image, so each access is clamped to the one pixel and opening
    // equals closing. Six bits shift by 2, giving 12, 25 and 50.
    const auto features = filterChannels(one, {3, 6, 1.0f / 6});
    ASSERT_EQ(domainOf(features), IndexRect(7, -3, 7, -3));
    const AnalysisPixel f = features(7, -3);
    EXPECT_EQ(std::vector<int>(f.begin(), f.end()), (std::vector<int>{50 >> 2, 100 >> 2, 200 >> 2, 50 >> 2, 100 >> 2, 200 >> 2}));
}
