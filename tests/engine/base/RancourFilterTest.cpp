/*
 * Checks the rank filters, which sort the input values under a kernel's nonzero elements and pick
 * the one at a fraction p of the way from smallest to largest. The reference sorts each window
 * outright. rancourFilterCore reads the window at plus the kernel offsets, rancourFilter at minus
 * them, and rancourFilterB gives two ranks per pixel. Each returns the rectangle where the kernel
 * fits inside the input. Further tests cover that rectangle, refused arguments, progress and
 * cancellation.
 */
#include "engine/base/RancourFilter.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Kernel = blitz::Array<std::int32_t, 2>;
using Bytes = blitz::Array<std::uint8_t, 2>;

Kernel onesKernel(int rows, int columns)
{
    Kernel k(rows, columns);
    k = 1;
    return k;
}

// The rank value by sorting: the low-ranked value, moved towards the high-ranked one by the
// rounded fraction when the two ranks differ.
int sortedRankValue(std::vector<int> values, float p)
{
    std::sort(values.begin(), values.end());
    // The rank counts from 1: n values at fraction p give x = (n - 1) * p + 1, so p = 0 is the
    // smallest and p = 1 the largest.
    const float x = float(values.size() - 1) * p + 1.0f;
    // The tolerance makes both ranks equal near a whole number: x = 2.9995 gives low = high = 3,
    // the difference below is 0 and the third value is returned as it is.
    const int low = int(std::floor(x + 0.001f)), high = int(std::ceil(x - 0.001f));
    const int v = values[low - 1], next = values[high - 1];
    // For 10 and 13 at one half, x is 1.5 and the result is 10 + int(0.5 * 3 + 0.5) = 12.
    return v + int((x - float(low)) * float(next - v) + 0.5f);
}

template <typename T>
int filterOneWindow(const std::vector<int>& values, float p)
{
    // A kernel as wide as the single input row fits in one place only, so the output needs one
    // element.
    blitz::Array<T, 2> input(1, int(values.size())), output(1, 1);
    for (int i = 0; i < int(values.size()); ++i)
        input(0, i) = T(values[i]);
    const IndexRect valid = rancourFilterCore(output, input, onesKernel(1, int(values.size())), p, 0,
                                              std::numeric_limits<T>::max(), ProgressSpan());
    EXPECT_EQ(valid, IndexRect(0, 0, 0, 0));
    return output(0, 0);
}

} // namespace

TEST(RancourFilter, RankValueOfOneWindow)
{
    struct Case {
        std::vector<int> values;
        float p;
        int expected;
    };
    const Case cases[] = {
        {{42}, 0.0f, 42}, // a one-element window is the identity at every fraction
        {{42}, 0.5f, 42},
        {{42}, 1.0f, 42},
        {{9, 3, 7, 1, 8, 2, 5}, 1.0f / 6, 2}, // x = 2 exactly: the second smallest
        {{10, 0, 10, 0}, 0.5f, 5},            // x = 2.5: 0 + trunc(0.5 * 10 + 0.5)
        {{13, 10}, 0.5f, 12},                 // half way, rounded half up
        {{11, 10}, 0.5f, 11},
        {{9, 4, 1, 4}, 0.5f, 4}, // equal middle values
        {{7, 3, 200, 50}, 0.0f, 3},
        {{7, 3, 200, 50}, 1.0f, 200},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.5f, 5},
        {{6, 6, 6, 6, 6}, 0.3f, 6},
        {{7, 3, 200, 50}, -1.0f, 3}, // fractions outside 0..1 are clamped
        {{7, 3, 200, 50}, 2.0f, 200},
    };
    // The same cases run on 8-bit and 16-bit input, which must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.p));
        EXPECT_EQ(filterOneWindow<std::uint8_t>(c.values, c.p), c.expected);
        EXPECT_EQ(filterOneWindow<std::uint16_t>(c.values, c.p), c.expected);
    }
}

TEST(RancourFilter, RanksWithinOneThousandthOfAWholeRankAreNotInterpolated)
{
    // n = 4 and x = 2.9995: the third smallest, where interpolating between the second and the
    // third would give 59970.
    EXPECT_EQ(filterOneWindow<std::uint16_t>({65535, 10, 0, 60000}, 0.6665f), 60000);
    // Far from a whole rank, the wide gap is interpolated.
    EXPECT_EQ(filterOneWindow<std::uint16_t>({65535, 10, 0, 60000}, 0.5f), 30005);
}

TEST(RancourFilter, AllThreeFiltersMatchSortedWindowsOnAStridedChannel)
{
    // An irregular kernel with a hole and a negative base, over one channel of an RGBA image
    // whose indices do not start at 0.
    Kernel kernel(blitz::Range(-1, 2), blitz::Range(-2, 1));
    // Eleven elements are set. The lack of symmetry matters: a filter that mirrored the kernel
    // when it should not, or swapped its directions, would read other pixels.
    kernel = 1, 1, 0, 0,
             0, 1, 1, 1,
             1, 0, 1, 0,
             1, 1, 1, 1;
    std::mt19937 random(7);
    blitz::Array<blitz::TinyVector<std::uint8_t, 4>, 2> rgba(blitz::Range(5, 24), blitz::Range(-3, 19));
    for (auto it = rgba.begin(); it != rgba.end(); ++it)
        for (int k = 0; k < 4; ++k)
            (*it)[k] = std::uint8_t(3 + random() % 12);
    // The channel is a view into the RGBA pixels, with neighbouring columns 4 bytes apart, so a
    // filter that assumed adjacent bytes would read other channels.
    const Bytes input = rgba.extractComponent(std::uint8_t(), 1, 4);
    const IndexRect inputRect = domainOf(input);
    const int lo = 3, hi = 14;

    std::vector<std::pair<int, int>> offsets;
    for (int i = -1; i <= 2; ++i)
        for (int j = -2; j <= 1; ++j)
            if (kernel(i, j))
                offsets.push_back({i, j});
    // The sign selects the direction of the offsets: 1 for the plain filters, -1 for the mirrored
    // one.
    auto window = [&](int r, int c, int sign) {
        std::vector<int> values;
        for (auto [i, j] : offsets)
            values.push_back(input(r + sign * i, c + sign * j));
        return values;
    };

    for (float p : {0.0f, 1.0f / 6, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(p);
        // The outputs are larger than the input and start at other indices, so a result must be
        // stored by index, not by its distance from the array's start.
        Bytes core(blitz::Range(0, 30), blitz::Range(-10, 25)), mirror(core.shape());
        mirror.reindexSelf(core.base());
        blitz::Array<RankPair, 2> pairs(core.shape());
        pairs.reindexSelf(core.base());

        const IndexRect coreRect = rancourFilterCore(core, input, kernel, p, lo, hi, ProgressSpan());
        // One call takes both fractions; the first must equal the single filter's result, the
        // second the rank from the opposite end.
        const IndexRect pairRect = rancourFilterB(pairs, input, kernel, {p, 1.0f - p}, lo, hi, ProgressSpan());
        const IndexRect mirrorRect = rancourFilter(mirror, input, kernel, p, lo, hi, ProgressSpan());

        // The kernel reaches 1 row up and 2 down, 2 columns left and 1 right, so input rows 5..24
        // and columns -3..19 shrink to rows 6..22 and columns -1..18.
        EXPECT_EQ(coreRect, IndexRect(inputRect.lboundRow + 1, inputRect.lboundColumn + 2, inputRect.uboundRow - 2,
                                      inputRect.uboundColumn - 1));
        EXPECT_EQ(pairRect, coreRect);
        // Mirroring swaps the reaches, giving rows 7..23 and columns -2..17.
        EXPECT_EQ(mirrorRect, IndexRect(inputRect.lboundRow + 2, inputRect.lboundColumn + 1, inputRect.uboundRow - 1,
                                        inputRect.uboundColumn - 2));
        for (int r = coreRect.lboundRow; r <= coreRect.uboundRow; ++r)
            for (int c = coreRect.lboundColumn; c <= coreRect.uboundColumn; ++c) {
                ASSERT_EQ(core(r, c), sortedRankValue(window(r, c, 1), p)) << r << "," << c;
                ASSERT_EQ(pairs(r, c)[0], core(r, c));
                ASSERT_EQ(pairs(r, c)[1], sortedRankValue(window(r, c, 1), 1.0f - p));
            }
        for (int r = mirrorRect.lboundRow; r <= mirrorRect.uboundRow; ++r)
            for (int c = mirrorRect.lboundColumn; c <= mirrorRect.uboundColumn; ++c)
                ASSERT_EQ(mirror(r, c), sortedRankValue(window(r, c, -1), p)) << r << "," << c;
    }
}

TEST(RancourFilter, MirroredFilterWithACornerKernelKeepsTheInputsInnerRectangle)
{
    // A kernel 0..a and an input grown by a on the low side give back the ungrown rectangle.
    const int a = 3;
    // The mirrored window reaches only backwards, up to 3 rows and columns, and the input has just
    // that much extra on the low side, so the output can be allocated at its final size.
    Bytes input(blitz::Range(10 - a, 40), blitz::Range(-5 - a, 7)), output(blitz::Range(10, 40), blitz::Range(-5, 7));
    input = 9;
    output = 0;
    EXPECT_EQ(rancourFilter(output, input, onesKernel(a + 1, a + 1), 0.5f, 0, 255, ProgressSpan()),
              IndexRect(10, -5, 40, 7));
    EXPECT_TRUE(blitz::all(9 == output));
}

TEST(RancourFilter, KernelWithoutSetElementsWritesZerosOverTheValidRectangleOnly)
{
    Bytes input(6, 7), output(6, 7);
    input = 200;
    output = 77;
    Kernel empty(3, 3);
    empty = 0;
    // A 3 x 3 kernel fits a 6 x 7 input at 4 x 5 positions, even with no element set.
    EXPECT_EQ(rancourFilterCore(output, input, empty, 0.5f, 0, 255, ProgressSpan()), IndexRect(0, 0, 3, 4));
    EXPECT_EQ(blitz::sum(0 == output), 4 * 5);
    EXPECT_EQ(blitz::sum(77 == output), 6 * 7 - 4 * 5);

    blitz::Array<RankPair, 2> pairs(6, 7);
    pairs = RankPair(77, 77);
    rancourFilterB(pairs, input, empty, {0.2f, 0.8f}, 0, 255, ProgressSpan());
    // Pixel (3, 4) is the last corner of the valid rectangle; (4, 4), one row below, keeps its
    // 77s.
    EXPECT_EQ(pairs(3, 4)[0] + pairs(3, 4)[1], 0);
    EXPECT_EQ(pairs(4, 4)[0] + pairs(4, 4)[1], 2 * 77);
}

TEST(RancourFilter, InputSmallerThanTheKernelWritesAndReportsNothing)
{
    ProgressRecorder log;
    // One input is too short and the other too narrow, so each direction is tested alone.
    for (auto [rows, columns] : {std::pair{2, 9}, std::pair{9, 2}}) {
        Bytes input(rows, columns), output(9, 9);
        input = 1;
        output = 77;
        EXPECT_TRUE(rancourFilterCore(output, input, onesKernel(3, 3), 0.5f, 0, 255, ProgressSpan(&log, 0.0f)).empty());
        EXPECT_TRUE(rancourFilter(output, input, onesKernel(3, 3), 0.5f, 0, 255, ProgressSpan(&log, 0.0f)).empty());
        EXPECT_TRUE(blitz::all(77 == output));
    }
    // Two shapes and two filters make four spans, each reporting 0 when created.
    EXPECT_EQ(log.fractions, std::vector<float>(4, 0.0f)) << "only the spans' own start reports";
}

TEST(RancourFilter, UnsafeArgumentsAreRefusedBeforeAnythingIsWritten)
{
    Bytes input(5, 5), output(5, 5);
    input = 3;
    // The one value above 15 is in the last element, so it must be found before the first output
    // is written.
    input(4, 4) = 16;
    output = 77;
    const Kernel k = onesKernel(2, 2);
    EXPECT_THROW(rancourFilterCore(output, input, k, 0.5f, 0, 15, ProgressSpan()), std::out_of_range);
    // The lower limit is checked too: the 3s lie below 4.
    EXPECT_THROW(rancourFilter(output, input, k, 0.5f, 4, 255, ProgressSpan()), std::out_of_range);
    Bytes small(3, 3);
    // The 2 x 2 kernel fits at 4 x 4 positions, more than this output holds.
    EXPECT_THROW(rancourFilterCore(small, input, k, 0.5f, 0, 255, ProgressSpan()), std::out_of_range);
    EXPECT_TRUE(blitz::all(77 == output));
}

TEST(RancourFilter, ProgressAfterRowsThatAreMultiplesOf256)
{
    // Rows -300..300 include three multiples of 256: -256, 0 and 256. They are the 45th, 301st and
    // 557th of 601 rows, which gives the fractions expected below.
    Bytes input(blitz::Range(-300, 300), blitz::Range(0, 0)), output(input.shape());
    output.reindexSelf(input.base());
    input = 1;
    const Kernel identity = onesKernel(1, 1);
    ProgressSpan span(nullptr, 0.0f);
    ProgressRecorder log;
    ProgressSpan half = spanOver(log, 0.25f, 0.75f);

    rancourFilterCore(output, input, identity, 0.5f, 0, 255, half);
    const float rows = 601;
    EXPECT_EQ(log.fractions, (std::vector<float>{half.map(45 / rows), half.map(301 / rows), half.map(557 / rows)}));
    // The caller's own span has not moved, although the filter reported through it.
    EXPECT_EQ(half.current(), 0.0f);

    // The mirrored filter walks from the last row to the first.
    log.clear();
    // Walking backwards, row 256 is now the 45th and -256 the 557th; the rows are symmetric about
    // 0, so the fractions are the same.
    rancourFilter(output, input, identity, 0.5f, 0, 255, half);
    EXPECT_EQ(log.fractions, (std::vector<float>{half.map(45 / rows), half.map(301 / rows), half.map(557 / rows)}));

    // A cancellation from a report leaves the filter.
    log.clear();
    // The second report is still recorded before the cancellation takes effect, and the third is
    // never reached.
    log.cancelAtReport = 2;
    EXPECT_THROW(rancourFilterCore(output, input, identity, 0.5f, 0, 255, half), LmExCancel);
    EXPECT_EQ(log.fractions.size(), 2u);
}
