/*
 * Checks the arithmetic of one-dimensional histograms: choosing a bin width, adding counts into
 * wider bins, copying, and scaling counts down. A shared helper picks the shift for a value range,
 * takes bins through a pool and fills them, so the width rule tested first also underlies the
 * other tests.
 */
#include "engine/analysis/classification/ChannelHistogram.h"

#include <gtest/gtest.h>

#include <vector>

using namespace classification;

namespace {

// A built histogram over low..high with the rule's shift and the given counts (or zeros).
Histogram1D make(HistogramBinPool& pool, int low, int high, const HistogramParams& p, std::vector<int> counts = {})
{
    Histogram1D h;
    setHistogramRange(h, low, high, histogramShift(low, high, p), pool);
    // Bins are addressed by absolute number but counts from index 0, so a non-empty counts needs
    // an entry for each bin.
    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
        h.bin(k) = counts.empty() ? 0 : counts[std::size_t(k - h.firstBin())];
    return h;
}

} // namespace

// The expected shift is the smallest that brings (high - low) >> shift below 2^bits, but at least
// minShift: 32 >> 1 is still 16 with 4 bits, so 0..32 needs shift 2.
TEST(ChannelHistogram, BinWidthRule)
{
    struct Case {
        int low, high, bits, minShift, shift;
    };
    const Case cases[] = {
        {7, 7, 1, 0, 0},   {0, 15, 4, 0, 0},  {0, 16, 4, 0, 1},   {0, 31, 4, 0, 1},  {0, 32, 4, 0, 2},
        {0, 127, 4, 0, 3}, {0, 255, 4, 0, 4}, {1, 128, 4, 0, 3},  {0, 255, 8, 0, 0}, {0, 255, 0, 0, 8},
        {0, 3, 4, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(histogramShift(c.low, c.high, {c.bits, c.minShift}), c.shift) << c.low << ".." << c.high;

    // Bins align to multiples of their width, not to low: 1..128 at shift 3 runs from 1 >> 3 = 0
    // to 128 >> 3 = 16, one bin more than 2^4.
    HistogramBinPool pool;
    const Histogram1D widest = make(pool, 1, 128, {4, 0});
    EXPECT_EQ(widest.firstBin(), 0);
    EXPECT_EQ(widest.lastBin(), 16);
    EXPECT_EQ(widest.binCount(), 17);
}

TEST(ChannelHistogram, AddRebinnedIntoWiderOrEqualBins)
{
    HistogramBinPool pool;
    const HistogramParams p{4, 0};
    const Histogram1D narrow = make(pool, 10, 13, p, {1, 2, 3, 4}); // shift 0, bins 10..13
    Histogram1D same = make(pool, 8, 14, p);                        // shift 0, bins 8..14
    addRebinnedInto(same, narrow);
    addRebinnedInto(same, narrow);
    const int doubled[] = {0, 0, 2, 4, 6, 8, 0};
    for (int k = 8; k <= 14; ++k)
        EXPECT_EQ(same.bin(k), doubled[k - 8]) << "bin " << k;

    Histogram1D wide = make(pool, 10, 40, p); // shift 1, bins 5..20
    ASSERT_EQ(wide.shift, 1);
    // Values 10 and 11 share bin 5 at shift 1, 12 and 13 bin 6.
    addRebinnedInto(wide, narrow);
    EXPECT_EQ(wide.bin(5), 1 + 2);
    EXPECT_EQ(wide.bin(6), 3 + 4);
    for (int k = 7; k <= 20; ++k)
        EXPECT_EQ(wide.bin(k), 0) << "bin " << k;
}

TEST(ChannelHistogram, CopyKeepsModeFieldsAndReusesStorage)
{
    HistogramBinPool pool;
    const HistogramParams p{4, 0};
    const Histogram1D source = make(pool, 20, 23, p, {1, 2, 3, 4});
    Histogram1D target = make(pool, 100, 103, p, {9, 9, 9, 9});
    target.firstMode = 5;
    target.modeEnd = 7;
    target.bestMode = 6;
    std::int32_t* storage = target.binData;

    copyHistogram(target, source, pool);
    EXPECT_EQ(target.binData, storage) << "same bin count keeps the storage";
    EXPECT_EQ(target.firstBin(), 20);
    EXPECT_EQ(target.bin(23), 4);
    EXPECT_EQ(target.firstMode, 5);
    EXPECT_EQ(target.modeEnd, 7);
    EXPECT_EQ(target.bestMode, 6);

    copyHistogram(target, Histogram1D(), pool);
    EXPECT_FALSE(target.hasBins());
    EXPECT_EQ(target.binCount(), 0);
}

TEST(ChannelHistogram, ShiftRoundsTowardsMinusInfinity)
{
    HistogramBinPool pool;
    Histogram1D s = make(pool, 0, 2, {4, 0}, {-5, 3, 8});
    // -5 / 4 is -1.25 and must become -2; integer division would give -1.
    shiftBinsRight(s, 2);
    EXPECT_EQ(s.bin(0), -2);
    EXPECT_EQ(s.bin(1), 0);
    EXPECT_EQ(s.bin(2), 2);
}
