/*
 * Checks the in-place 3 x 3 colour median against a direct one that gathers nine clamped
 * neighbours per channel and picks the middle value. Random images over several rectangles are
 * copied, smoothed and compared sample by sample, for 8-bit and 16-bit samples. A separate test
 * uses a constant image to pin down the progress reports.
 */
#include "engine/blending/palette/ColourMedian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/engine/blending/PaletteTestProgress.h"

using namespace orvane::matting;

namespace {

// The per-channel median of the 3 x 3 neighbourhood, coordinates clamped into the image.
template <typename T>
T bruteForceMedian(const ColourImage<T>& image, int row, int column, int k)
{
    std::vector<T> values;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int r = std::clamp(row + dr, image.lbound(0), image.ubound(0));
            const int c = std::clamp(column + dc, image.lbound(1), image.ubound(1));
            values.push_back(image(r, c)[k]);
        }
    // Nine values are always gathered, so index 4 is the median. Clamping repeats border pixels:
    // in a corner of a larger image the corner pixel counts four times, its two side neighbours
    // twice each and the diagonal one once.
    std::nth_element(values.begin(), values.begin() + 4, values.end());
    return values[4];
}

template <typename T>
void checkAgainstBruteForce(int valueRange)
{
    std::mt19937 random(3);
    // The rectangles are a 26 x 19 image with non-zero lower bounds, a single row and a single
    // pixel, where clamping supplies the absent neighbours.
    for (const IndexRect rect : {IndexRect(5, 9, 30, 27), IndexRect(0, 0, 0, 6), IndexRect(2, 2, 2, 2)}) {
        ColourImage<T> image(blitz::Range(rect.lboundRow, rect.uboundRow),
                             blitz::Range(rect.lboundColumn, rect.uboundColumn));
        for (auto it = image.begin(); it != image.end(); ++it)
            for (int k = 0; k < 3; ++k)
                (*it)[k] = T(random() % unsigned(valueRange));
        // A plain Blitz copy would share its data with the image, and the expected medians would
        // then be read from already smoothed samples.
        const ColourImage<T> original = image.copy();

        ProgressSpan span;
        ColourMedian<T>(rect).smooth(image, span, {0.1f, 0.2f, 0.3f, 0.4f});
        for (int r = rect.lboundRow; r <= rect.uboundRow; ++r)
            for (int c = rect.lboundColumn; c <= rect.uboundColumn; ++c)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(image(r, c)[k], bruteForceMedian(original, r, c, k))
                        << r << "," << c << " channel " << k;
    }
}

} // namespace

TEST(PaletteMedian, MatchesBruteForceOn8BitSamples)
{
    checkAgainstBruteForce<std::uint8_t>(256);
    checkAgainstBruteForce<std::uint8_t>(4); // many equal values
}

TEST(PaletteMedian, MatchesBruteForceOn16BitSamples)
{
    checkAgainstBruteForce<std::uint16_t>(65536);
    checkAgainstBruteForce<std::uint16_t>(3);
}

TEST(PaletteMedian, ReportsAfterEachChannelAndTheCopy)
{
    PaletteProgressLog log;
    ProgressSpan span(&log, 0.0f);
    ColourImage<std::uint16_t> image(4, 4);
    image = blitz::TinyVector<std::uint16_t, 3>(1, 2, 3);
    ColourMedian<std::uint16_t>(IndexRect(0, 0, 3, 3)).smooth(image, span, {0.6f, 0.7f, 0.8f, 0.9f});
    EXPECT_EQ(log.positions, (std::vector<float>{0.0f, 0.6f, 0.7f, 0.8f, 0.9f}));
}
