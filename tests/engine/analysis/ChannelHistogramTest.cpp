#include "engine/analysis/classification/ChannelHistogram.h"
#include "engine/base/ConvolveLine.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace classification;

namespace {

// A built histogram over low..high with the rule's shift and the given counts (or random ones).
Histogram1D make(HistogramBinPool& pool, int low, int high, const HistogramParams& p, std::vector<int> counts = {})
{
    Histogram1D h;
    setHistogramRange(h, low, high, histogramShift(low, high, p), pool);
    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
        h.bin(k) = counts.empty() ? 0 : counts[std::size_t(k - h.firstBin())];
    return h;
}

Histogram1D randomHistogram(HistogramBinPool& pool, std::mt19937& rng, const HistogramParams& p)
{
    int a = int(rng() % 256), b = int(rng() % 256);
    if (rng() % 2)
        b = std::min(255, a + int(rng() % 12)); // many narrow ranges, as in real cells
    Histogram1D h = make(pool, std::min(a, b), std::max(a, b), p);
    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
        h.bin(k) = int(rng() % 1000);
    return h;
}

// The count per value, taking each bin's count at the bin's first value: sums must agree
// on this once both sides are re-binned to the wider width.
std::map<int, long> countsByBinAt(const Histogram1D& h, int shift)
{
    std::map<int, long> m;
    for (int k = h.firstBin(); k <= h.lastBin(); ++k)
        m[(k << h.shift) >> shift] += h.bin(k);
    return m;
}

void expectSum(const Histogram1D& r, const std::vector<const Histogram1D*>& parts, const HistogramParams& p)
{
    int low = 255, high = 0;
    for (const Histogram1D* h : parts) {
        low = std::min<int>(low, h->low);
        high = std::max<int>(high, h->high);
    }
    ASSERT_EQ(r.low, low);
    ASSERT_EQ(r.high, high);
    ASSERT_EQ(r.shift, histogramShift(low, high, p));
    std::map<int, long> expected;
    for (const Histogram1D* h : parts)
        for (auto [k, v] : countsByBinAt(*h, r.shift))
            expected[k] += v;
    for (int k = r.firstBin(); k <= r.lastBin(); ++k)
        ASSERT_EQ(r.bin(k), expected.count(k) ? expected[k] : 0) << "bin " << k;
}

} // namespace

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

    HistogramBinPool pool;
    const Histogram1D widest = make(pool, 1, 128, {4, 0});
    EXPECT_EQ(widest.firstBin(), 0);
    EXPECT_EQ(widest.lastBin(), 16);
    EXPECT_EQ(widest.binCount(), 17);
}

TEST(ChannelHistogram, SumWorkedExamples)
{
    HistogramBinPool pool;
    const HistogramParams p{4, 0};

    // Equal widths: A bins 10..13, B bins 12..20.
    const Histogram1D a = make(pool, 10, 13, p, {1, 2, 3, 4});
    const Histogram1D b = make(pool, 12, 20, p, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    Histogram1D r;
    sumHistograms(p, r, a, b, pool);
    EXPECT_EQ(r.firstBin(), 10);
    EXPECT_EQ(r.lastBin(), 20);
    const int equal[] = {1, 2, 13, 24, 30, 40, 50, 60, 70, 80, 90};
    for (int k = 10; k <= 20; ++k)
        EXPECT_EQ(r.bin(k), equal[k - 10]) << "bin " << k;

    // Re-binning B's neighbour: B = 12..40 has shift 1, so R = 10..40 has shift 1, bins 5..20.
    std::vector<int> wide(15);
    for (int i = 0; i < 15; ++i)
        wide[std::size_t(i)] = 100 + i;
    const Histogram1D b2 = make(pool, 12, 40, p, wide);
    ASSERT_EQ(b2.shift, 1);
    Histogram1D r2;
    sumHistograms(p, r2, a, b2, pool);
    EXPECT_EQ(r2.shift, 1);
    EXPECT_EQ(r2.firstBin(), 5);
    EXPECT_EQ(r2.lastBin(), 20);
    EXPECT_EQ(r2.bin(5), 3);
    EXPECT_EQ(r2.bin(6), 7 + b2.bin(6));
    for (int k = 7; k <= 20; ++k)
        EXPECT_EQ(r2.bin(k), b2.bin(k));

    // Disjoint ranges: the gap between them counts nothing.
    const Histogram1D low = make(pool, 2, 3, p, {5, 6});
    const Histogram1D high = make(pool, 8, 9, p, {7, 8});
    Histogram1D gap;
    sumHistograms(p, gap, high, low, pool);
    const int gapExpected[] = {5, 6, 0, 0, 0, 0, 7, 8};
    for (int k = 2; k <= 9; ++k)
        EXPECT_EQ(gap.bin(k), gapExpected[k - 2]) << "bin " << k;
}

TEST(ChannelHistogram, SumAcrossBinWidthsMatchesBruteForce)
{
    std::mt19937 rng(11);
    HistogramBinPool pool;
    Histogram1D r; // reused: earlier counts in its storage must never survive
    for (int trial = 0; trial < 2000; ++trial) {
        const HistogramParams p{int(rng() % 9), int(rng() % 3)};
        const Histogram1D a = randomHistogram(pool, rng, p);
        const Histogram1D b = randomHistogram(pool, rng, p);
        sumHistograms(p, r, a, b, pool);
        ASSERT_NO_FATAL_FAILURE(expectSum(r, {&a, &b}, p)) << "trial " << trial;
    }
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

TEST(ChannelHistogram, FillOutsideAndShift)
{
    HistogramBinPool pool;
    Histogram1D h = make(pool, 0, 5, {4, 0}, {-5, 1, 2, 3, 4, 7});
    fillBinsOutside(h, 0, 5, 99);
    EXPECT_EQ(h.bin(0), -5);
    EXPECT_EQ(h.bin(5), 7);
    fillBinsOutside(h, 2, 3, 0);
    const int filled[] = {0, 0, 2, 3, 0, 0};
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(h.bin(k), filled[k]);

    Histogram1D s = make(pool, 0, 2, {4, 0}, {-5, 3, 8});
    shiftBinsRight(s, 2);
    EXPECT_EQ(s.bin(0), -2);
    EXPECT_EQ(s.bin(1), 0);
    EXPECT_EQ(s.bin(2), 2);
}

TEST(ChannelHistogram, BlockRunningSumsMatchBruteForce)
{
    std::mt19937 rng(3);
    HistogramBinPool pool;
    const HistogramParams p{4, 0};
    blitz::Array<Histogram1D, 1> source(blitz::Range(-2, 4)); // seven positions
    for (int i = -2; i <= 4; ++i)
        source(i) = randomHistogram(pool, rng, p);

    struct Case {
        int phase;
        std::vector<int> blockStarts; // positions 0..6
    };
    for (const Case& c : {Case{0, {0, 3, 6}}, Case{1, {0, 2, 5}}, Case{2, {0, 1, 4}}}) {
        blitz::Array<Histogram1D, 1> destination(blitz::Range(-2, 4));
        blockRunningSums(destination, source, c.phase, 3, p, pool);
        int start = 0;
        for (int q = 0; q < 7; ++q) {
            if (std::find(c.blockStarts.begin(), c.blockStarts.end(), q) != c.blockStarts.end())
                start = q;
            std::vector<const Histogram1D*> parts;
            for (int i = start; i <= q; ++i)
                parts.push_back(&source(i - 2));
            ASSERT_NO_FATAL_FAILURE(expectSum(destination(q - 2), parts, p))
                << "phase " << c.phase << " position " << q;
        }
    }
}

TEST(ChannelHistogram, WindowSumsByLineConvolutionMatchBruteForce)
{
    std::mt19937 rng(5);
    const HistogramParams p{4, 0};
    for (int k : {1, 2, 3, 5}) {
        HistogramBinPool sourcePool, linePool, targetPool;
        blitz::Array<Histogram1D, 2> source(blitz::Range(1, 9), blitz::Range(0, 2));
        for (auto it = source.begin(); it != source.end(); ++it)
            *it = randomHistogram(sourcePool, rng, p);
        blitz::Array<Histogram1D, 2> target(source.shape());
        target.reindexSelf(source.base());
        const IndexRect written = convolveLineFast(target, source, k, HistogramSumLineOp{p, &linePool, &targetPool},
                                                   ProgressSpan());
        EXPECT_EQ(written, IndexRect(k, 0, 9, 2));
        for (int r = written.lboundRow; r <= written.uboundRow; ++r)
            for (int c = 0; c <= 2; ++c) {
                std::vector<const Histogram1D*> parts;
                for (int q = r - k + 1; q <= r; ++q)
                    parts.push_back(&source(q, c));
                ASSERT_NO_FATAL_FAILURE(expectSum(target(r, c), parts, p)) << "k " << k << " at " << r << "," << c;
            }
        for (int r = 1; r < written.lboundRow; ++r)
            EXPECT_FALSE(target(r, 0).hasBins()) << "rows before the first window are not written";
    }
}
