/*
 * Turns one cell of a channel into a histogram in which each two-by-two pixel square spreads a
 * weight over an interval of values. The range modes take the interval from the image
 * buildRangeImage prepares, while the median modes sort the four pixels themselves. Both pass
 * their square routine to one shared frame, which must set the range and bin width and clear the
 * bins before the first square, because the routines read that width.
 */
#include "engine/analysis/classification/CellHistogramBuilders.h"

#include <algorithm>
#include <array>

namespace classification {

blitz::Array<ValueRange, 2> buildRangeImage(const blitz::Array<std::uint8_t, 2>& channel, ProgressSpan span)
{
    const IndexRect d = domainOf(channel);
    blitz::Array<ValueRange, 2> ranges(blitz::Range(d.lboundRow, d.uboundRow),
                                       blitz::Range(d.lboundColumn, d.uboundColumn));
    for (int y = d.lboundRow; y <= d.uboundRow; ++y) {
        for (int x = d.lboundColumn; x < d.uboundColumn; ++x) {
            const auto [lo, hi] = std::minmax(channel(y, x), channel(y, x + 1));
            ranges(y, x) = ValueRange{lo, hi};
        }
        const std::uint8_t v = channel(y, d.uboundColumn);
        ranges(y, d.uboundColumn) = ValueRange{v, v};
    }
    span.sub(0.1f).set(0.5f);
    // Rows go downwards so that the row below still holds its own horizontal ranges; going upwards
    // would pull in pixels from further down. Pixels 10, 40 above 25, 5 give 10..40 and 5..25
    // first, then 5..40 for the upper left one.
    for (int y = d.lboundRow; y < d.uboundRow; ++y)
        for (int x = d.lboundColumn; x <= d.uboundColumn; ++x) {
            ValueRange& r = ranges(y, x);
            const ValueRange& below = ranges(y + 1, x);
            r = ValueRange{std::min(r.min, below.min), std::max(r.max, below.max)};
        }
    return ranges;
}

namespace {

// The divisor of an interval a..b: its width, but 1 for one or two values.
int intervalDivisor(int a, int b) { return b - a >= 2 ? b - a : 1; }

// 2^e / d for every weight exponent e a contribution uses (up to 10 weight bits plus a
// shift of 8) and every divisor of a byte interval: four contributions per pixel square
// would otherwise each pay for an integer division.
constexpr int kTabledExponents = 19;
constexpr int kTabledDivisors = 256;
using QuotientTable = std::array<std::array<std::int32_t, kTabledDivisors>, kTabledExponents>;

// Column 0 stays zero and is not read, since intervalDivisor returns at least 1.
constexpr QuotientTable makeQuotientTable()
{
    QuotientTable t{};
    for (int e = 0; e < kTabledExponents; ++e)
        for (int d = 1; d < kTabledDivisors; ++d)
            t[std::size_t(e)][std::size_t(d)] = (std::int32_t(1) << e) / d;
    return t;
}
constexpr QuotientTable kQuotients = makeQuotientTable();

std::int32_t powerOfTwoOver(int e, int d)
{
    if (e < kTabledExponents && d < kTabledDivisors)
        return kQuotients[std::size_t(e)][std::size_t(d)];
    return (std::int32_t(1) << e) / d;
}

// Adds 2^weightBits / d to every bin a..b (bin units).
void addWholeBins(Histogram1D& h, int a, int b, int weightBits)
{
    // The divisor is the width, not the bin count, so the shares can exceed the weight in total:
    // with weight 1024, bins 3..6 get 341 each, 1364 together.
    const std::int32_t share = powerOfTwoOver(weightBits, intervalDivisor(a, b));
    std::int32_t* bins = h.binData + (a - h.firstBin());
    for (int k = 0; k <= b - a; ++k)
        bins[k] += share;
}

// Adds 2^weightBits / d to every value a..b (value units), so that a whole bin of 2^shift
// values gets K = 2^(shift + weightBits) / d and the partial bins at the ends their share.
void addExactValues(Histogram1D& h, int a, int b, int weightBits)
{
    const int s = h.shift;
    // With shift 2 and weightBits 10, values 5..14 give k = 4096 / 9 = 455. Bin 1 covers 5 to 7
    // and gets 455 * 3 >> 2 = 341, bin 2 gets 455, and bin 3 covers 12 to 14 and gets 341.
    const std::int32_t k = powerOfTwoOver(s + weightBits, intervalDivisor(a, b));
    const int ia = a >> s;
    const int ib = b >> s;
    std::int32_t* bins = h.binData + (ia - h.firstBin()); // bin ia
    // In a single bin, the two end formulas below would both add to it and count values outside
    // a..b.
    if (ia == ib) {
        bins[0] += (k * (b - a + 1)) >> s;
        return;
    }
    bins[0] += (k * (((ia + 1) << s) - a)) >> s;
    for (int i = 1; i < ib - ia; ++i)
        bins[i] += k;
    bins[ib - ia] += (k * (b - (ib << s) + 1)) >> s;
}

// Holds the four values in ascending order. The medians differ by one when the middle pair has an
// odd sum: 13 and 16 give 14 and 15. Otherwise they coincide and both halves add to that value.
struct SortedSquare {
    int q[4];
    int lowerMedian() const { return (q[1] + q[2]) >> 1; }
    int upperMedian() const { return (q[1] + q[2] + 1) >> 1; }
};

// Shifts before taking medians, so these round in bin units: with shift 2, middle values 7 and 9
// become bins 1 and 2, though their exact median 8 lies in bin 2.
SortedSquare sortedSquare(const blitz::Array<std::uint8_t, 2>& v, int y, int x, int shift)
{
    SortedSquare s{{v(y, x) >> shift, v(y, x + 1) >> shift, v(y + 1, x) >> shift, v(y + 1, x + 1) >> shift}};
    std::sort(s.q, s.q + 4);
    return s;
}

std::uint8_t lowOf(std::uint8_t v) { return v; }
std::uint8_t highOf(std::uint8_t v) { return v; }
std::uint8_t lowOf(const ValueRange& r) { return r.min; }
std::uint8_t highOf(const ValueRange& r) { return r.max; }

// The frame shared by the four modes: range and bin width from the whole cell, cleared
// bins, one contribution per pixel square, a flat histogram when there is no square.
template <typename T, typename AddSquare>
void buildCellHistogram(Histogram1D& h, const blitz::Array<T, 2>& v, const IndexRect& cell, int bits, int minShift,
                        HistogramBinPool& pool, AddSquare addSquare)
{
    int low = 255;
    int high = 0;
    // The last row and column count too, because squares starting before them read those pixels;
    // the intervals added later therefore stay within the bins.
    for (int y = cell.lboundRow; y <= cell.uboundRow; ++y)
        for (int x = cell.lboundColumn; x <= cell.uboundColumn; ++x) {
            low = std::min<int>(low, lowOf(v(y, x)));
            high = std::max<int>(high, highOf(v(y, x)));
        }
    setHistogramRange(h, low, high, histogramShift(low, high, HistogramParams{bits, minShift}), pool);
    std::fill_n(h.binData, h.binCount(), 0);

    // The flat fill shares out 1024, rounded down: 3 bins get 341 each.
    if (cell.rows() < 2 || cell.columns() < 2) {
        std::fill_n(h.binData, h.binCount(), 1024 / h.binCount());
        return;
    }
    for (int y = cell.lboundRow; y < cell.uboundRow; ++y)
        for (int x = cell.lboundColumn; x < cell.uboundColumn; ++x)
            addSquare(y, x);
}

} // namespace

void buildCellHistogramRange(Histogram1D& h, const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell,
                             int bits, int minShift, HistogramBinPool& pool)
{
    buildCellHistogram(h, ranges, cell, bits, minShift, pool, [&](int y, int x) {
        const ValueRange& r = ranges(y, x);
        addExactValues(h, r.min, r.max, 10);
    });
}

void buildCellHistogramRangeFast(Histogram1D& h, const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell,
                                 int bits, int minShift, HistogramBinPool& pool)
{
    buildCellHistogram(h, ranges, cell, bits, minShift, pool, [&](int y, int x) {
        const ValueRange& r = ranges(y, x);
        // Values 5..14 with shift 2 become bins 1..3 with divisor 2, so each gets 512 whatever
        // part of it the interval covers.
        addWholeBins(h, r.min >> h.shift, r.max >> h.shift, 10);
    });
}

void buildCellHistogramMedian(Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& cell,
                              int bits, int minShift, HistogramBinPool& pool)
{
    buildCellHistogram(h, channel, cell, bits, minShift, pool, [&](int y, int x) {
        const SortedSquare s = sortedSquare(channel, y, x, 0);
        // Each half has weight 512. With shift 0, sorted values 10, 13, 16, 20 put 128 on each of
        // 10..14 and 102 on each of 15..20.
        addExactValues(h, s.q[0], s.lowerMedian(), 9);
        addExactValues(h, s.upperMedian(), s.q[3], 9);
    });
}

void buildCellHistogramMedianFast(Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& cell,
                                  int bits, int minShift, HistogramBinPool& pool)
{
    buildCellHistogram(h, channel, cell, bits, minShift, pool, [&](int y, int x) {
        const SortedSquare s = sortedSquare(channel, y, x, h.shift);
        addWholeBins(h, s.q[0], s.lowerMedian(), 9);
        addWholeBins(h, s.upperMedian(), s.q[3], 9);
    });
}

void buildCellHistogram(CellHistogramMode mode, Histogram1D& h, const blitz::Array<std::uint8_t, 2>& channel,
                        const blitz::Array<ValueRange, 2>& ranges, const IndexRect& cell, int bits, int minShift,
                        HistogramBinPool& pool)
{
    // The median modes do not read ranges, so it may be an empty array there.
    switch (mode) {
    case CellHistogramMode::Range: buildCellHistogramRange(h, ranges, cell, bits, minShift, pool); return;
    case CellHistogramMode::RangeFast: buildCellHistogramRangeFast(h, ranges, cell, bits, minShift, pool); return;
    case CellHistogramMode::Median: buildCellHistogramMedian(h, channel, cell, bits, minShift, pool); return;
    case CellHistogramMode::MedianFast: buildCellHistogramMedianFast(h, channel, cell, bits, minShift, pool); return;
    }
}

} // namespace classification
