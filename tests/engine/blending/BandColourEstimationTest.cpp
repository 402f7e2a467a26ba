/*
 * Checks the two steps that estimate colours in a band of unknown pixels: chamfer sweeps that
 * carry the distance and colour of the nearest known pixel, and over-relaxation that smooths the
 * estimated pixels between known ones. Band holds the arrays both steps share; a test marks pixels
 * with known(), then calls propagate() or relax(). propagate() runs the plain sweeps of the test
 * support, while relax() runs relaxColours. Larger tests compare relaxColours with the float
 * formula, over every sum and own value or over random bands and several thread counts.
 */
#include "engine/blending/BandColourEstimation.h"

#include "engine/base/ProcessorCount.h"
#include "tests/engine/blending/PlainChamferSweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

blitz::Range rowsOf(const IndexRect& r, int grow) { return blitz::Range(r.lboundRow - grow, r.uboundRow + grow); }
blitz::Range columnsOf(const IndexRect& r, int grow)
{
    return blitz::Range(r.lboundColumn - grow, r.uboundColumn + grow);
}

const Rgb8 kImageColour(9, 9, 9);

// The working arrays of one estimate as the band builder lays them out: distances and labels
// over the domain and a two-pixel margin of unreached, excluded pixels; colours over the
// domain, starting as the image colour.
struct Band {
    IndexRect domain;
    blitz::Array<std::int32_t, 2> distance;
    blitz::Array<std::uint8_t, 2> labels;
    blitz::Array<Rgb8, 2> colour;

    explicit Band(const IndexRect& d)
        : domain(d), distance(rowsOf(d, 2), columnsOf(d, 2)), labels(rowsOf(d, 2), columnsOf(d, 2)),
          colour(rowsOf(d, 0), columnsOf(d, 0))
    {
        distance = kChamferUnreached;
        labels = kBandExcluded;
        // Comes after the whole array was set to excluded, so the margin stays excluded and a
        // neighbour looked up from the domain's edge is inside the array but not counted.
        viewOf(labels, d) = kBandEstimated;
        colour = kImageColour;
    }

    // Sets all three arrays together: relaxation goes by the label, propagation by the zero
    // distance, and both take the colour from here.
    void known(int i, int j, const Rgb8& c)
    {
        labels(i, j) = kBandKnown;
        distance(i, j) = 0;
        colour(i, j) = c;
    }

    void propagate() { plainChamferSweeps(domain, distance, colour); }

    void relax(int sweeps) { relaxColours(colour, labels, domain, sweeps); }
};

bool sameColour(const Rgb8& a, const Rgb8& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

const IndexRect kDomain(10, 20, 16, 26);

TEST(ChamferColourPass, DistancesAndColourFromOneKnownPixel)
{
    Band band(kDomain);
    const Rgb8 keep(200, 100, 50);
    band.known(13, 23, keep);
    band.propagate();

    struct Step {
        int di, dj;
        std::int32_t distance;
    };
    // A step costs 34 along an axis, 48 diagonally and 76 for two by one, which beats 34 + 48 =
    // 82. So (2, 2) is 2 x 48 = 96 and (-3, 0) is 3 x 34 = 102.
    const Step steps[] = {{0, 0, 0},   {0, 1, 34},  {-1, 0, 34},  {1, 1, 48},  {-1, 1, 48},  {1, 2, 76},
                          {-2, 1, 76}, {2, -1, 76}, {0, -2, 68},  {2, 0, 68},  {2, 2, 96},   {-2, -2, 96},
                          {3, 3, 144}, {-3, 0, 102}};
    for (const Step& s : steps)
        EXPECT_EQ(band.distance(13 + s.di, 23 + s.dj), s.distance) << s.di << "," << s.dj;
    for (int i = kDomain.lboundRow; i <= kDomain.uboundRow; ++i)
        for (int j = kDomain.lboundColumn; j <= kDomain.uboundColumn; ++j)
            EXPECT_TRUE(sameColour(band.colour(i, j), keep)) << i << "," << j;
    EXPECT_EQ(band.distance(kDomain.lboundRow - 1, 23), kChamferUnreached) << "the margin never changes";
}

TEST(ChamferColourPass, WithoutKnownPixelsNothingChanges)
{
    Band band(kDomain);
    band.propagate();
    EXPECT_TRUE(blitz::all(kChamferUnreached == band.distance));
    for (int i = kDomain.lboundRow; i <= kDomain.uboundRow; ++i)
        for (int j = kDomain.lboundColumn; j <= kDomain.uboundColumn; ++j)
            EXPECT_TRUE(sameColour(band.colour(i, j), kImageColour));
}

TEST(ChamferColourPass, TiesKeepTheFirstColourFound)
{
    const Rgb8 a(10, 0, 0), b(0, 20, 0);
    {
        SCOPED_TRACE("within one step the left neighbour is examined before the upper one");
        Band band(kDomain);
        // Both known pixels touch (13, 23) along an axis, at distance 34, so only the order of
        // examination decides.
        band.known(13, 22, a);
        band.known(12, 23, b);
        band.propagate();
        EXPECT_EQ(band.distance(13, 23), 34);
        EXPECT_TRUE(sameColour(band.colour(13, 23), a));
    }
    {
        SCOPED_TRACE("the backward sweep replaces only with a strictly smaller distance");
        Band band(kDomain);
        // Both lie two columns from (13, 23), so b's 68 does not replace a's 68. At (13, 24) the
        // forward sweep leaves a at 3 x 34 = 102, which b's 34 then replaces.
        band.known(13, 21, a);
        band.known(13, 25, b);
        band.propagate();
        EXPECT_EQ(band.distance(13, 23), 68);
        EXPECT_TRUE(sameColour(band.colour(13, 23), a)) << "equal distance from the backward side";
        EXPECT_EQ(band.distance(13, 24), 34);
        EXPECT_TRUE(sameColour(band.colour(13, 24), b)) << "nearer from the backward side";
    }
}

TEST(RelaxColours, OverRelaxedMeanRoundedAndClamped)
{
    // One row: the margin above and below is excluded, so only left and right count.
    Band band(IndexRect(5, 0, 5, 2));
    band.known(5, 0, Rgb8(120, 254, 0));
    band.known(5, 2, Rgb8(140, 254, 0));
    band.colour(5, 1) = Rgb8(100, 250, 200);
    band.relax(1);
    // 1.5 x 130 - 50 + 0.5 = 145.5; 1.5 x 254 - 125 + 0.5 = 256.5; 0 - 100 + 0.5 = -99.5.
    EXPECT_TRUE(sameColour(band.colour(5, 1), Rgb8(145, 255, 0))) << band.colour(5, 1);
}

TEST(RelaxColours, UpdatesInPlaceInRasterOrder)
{
    Band band(IndexRect(5, 0, 5, 3));
    band.known(5, 0, Rgb8(0, 0, 0));
    band.known(5, 3, Rgb8(0, 0, 0));
    band.colour(5, 1) = Rgb8(100, 100, 100);
    band.colour(5, 2) = Rgb8(100, 100, 100);

    band.relax(0);
    EXPECT_TRUE(sameColour(band.colour(5, 1), Rgb8(100, 100, 100))) << "no sweep";

    band.relax(1);
    // The first pixel sees its right neighbour's old 100: 75 - 49.5 = 25.5 -> 25. The second
    // sees the first's new 25: 18.75 - 49.5 -> -30 -> 0 (with the old value it would be 25).
    EXPECT_TRUE(sameColour(band.colour(5, 1), Rgb8(25, 25, 25))) << band.colour(5, 1);
    EXPECT_TRUE(sameColour(band.colour(5, 2), Rgb8(0, 0, 0))) << band.colour(5, 2);
}

TEST(RelaxColours, IsolatedPixelTurnsBlackAndOthersKeepTheirColours)
{
    Band band(IndexRect(0, 0, 2, 2));
    const Rgb8 corner(50, 60, 70), excluded(1, 2, 3);
    for (const auto& [i, j] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
        band.known(i, j, corner);
    // All four axis neighbours of the centre are excluded. The known corners touch it only
    // diagonally and do not count, so its neighbour count is 0.
    for (const auto& [i, j] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}}) {
        band.labels(i, j) = kBandExcluded;
        band.colour(i, j) = excluded;
    }
    band.colour(1, 1) = Rgb8(200, 200, 200);
    band.relax(3);
    EXPECT_TRUE(sameColour(band.colour(1, 1), Rgb8(0, 0, 0))) << "no counted neighbour";
    EXPECT_TRUE(sameColour(band.colour(0, 0), corner) && sameColour(band.colour(2, 2), corner));
    EXPECT_TRUE(sameColour(band.colour(0, 1), excluded) && sameColour(band.colour(2, 1), excluded));
}

// The sweeps as plain raster loops over the labels, the formula evaluated as written.
void plainRelaxation(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& labels,
                     const IndexRect& domain, int sweeps)
{
    for (int sweep = 0; sweep < sweeps; ++sweep)
        for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
            for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j) {
                // Known pixels are read as neighbours but not changed; excluded ones are neither
                // read nor changed.
                if (labels(i, j) != kBandEstimated)
                    continue;
                int sum[3] = {0, 0, 0};
                int counted = 0;
                // The label is tested before the colour is read: labels has a margin around the
                // domain, colour has none, and the margin's excluded label keeps the colour index
                // inside the array.
                for (const auto& [di, dj] : kAxisNeighbourOffsets)
                    if (labels(i + di, j + dj) != kBandExcluded) {
                        for (int c = 0; c < 3; ++c)
                            sum[c] += colour(i + di, j + dj)[c];
                        ++counted;
                    }
                // A reference, so the write is in place: a pixel uses this sweep's values to the
                // left and above, and the previous ones to the right and below.
                Rgb8& own = colour(i, j);
                if (counted == 0) {
                    own = std::uint8_t(0);
                    continue;
                }
                // Multiplying by the rounded reciprocal can give another float than dividing by 3
                // would, so a rewritten expression may no longer agree to the last unit.
                const float inverseCount = 1.0f / float(counted);
                for (int c = 0; c < 3; ++c) {
                    const float t = (float(sum[c]) * 1.5f) * inverseCount + (float(own[c]) * -0.5f + 0.5f);
                    // The 0.5 already added makes this truncation round a non-negative value; a
                    // negative one is clamped to 0 next.
                    const int v = static_cast<int>(t);
                    own[c] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
                }
            }
}

// Every channel sum of 1 to 4 neighbours against every own value, one sweep: each estimated
// pixel sits between known pixels of its own (left, right, up, down; excluded where it
// counts fewer), in groups "known, estimated, known, excluded" along three rows.
TEST(RelaxColours, EveryNeighbourSumAndOwnValueAsTheFloatFormulaGivesIt)
{
    struct Channel {
        int count, sum, own;
    };
    // Three channels a pixel, all of one count.
    std::vector<std::array<Channel, 3>> pixels;
    for (int count = 1; count <= 4; ++count) {
        std::vector<Channel> channels;
        for (int sum = 0; sum <= 255 * count; ++sum)
            for (int own = 0; own < 256; ++own)
                channels.push_back({count, sum, own});
        // Packs three channels into a pixel and fills up the last pixel by repeating the final
        // entry: count 1 has 256 x 256 = 65536 channels, one more than 3 x 21845.
        for (std::size_t k = 0; k < channels.size(); k += 3)
            pixels.push_back({channels[k], channels[std::min(k + 1, channels.size() - 1)],
                              channels[std::min(k + 2, channels.size() - 1)]});
    }

    Band band(IndexRect(0, 0, 2, int(4 * pixels.size()) - 1));
    band.labels = kBandExcluded;
    // In each pair, first is the row itself and second an offset from the centre's column.
    const std::array<std::pair<int, int>, 4> sides = {{{1, -1}, {1, 1}, {0, 0}, {2, 0}}}; // left, right, up, down
    for (std::size_t n = 0; n < pixels.size(); ++n) {
        // Pixel n owns columns 4n to 4n + 3, and the excluded fourth separates it from the next.
        // No estimated pixel has another as neighbour, so the in-place order cannot alter the
        // result.
        const int column = int(4 * n) + 1;
        band.labels(1, column) = kBandEstimated;
        std::array<int, 3> left = {pixels[n][0].sum, pixels[n][1].sum, pixels[n][2].sum};
        // Splits each sum greedily over count neighbours: 600 over three becomes 255, 255 and 90.
        // A sum is at most 255 x count, so nothing is left over, and sides beyond count stay
        // excluded.
        for (int s = 0; s < pixels[n][0].count; ++s) {
            Rgb8 c;
            for (int k = 0; k < 3; ++k) {
                c[k] = std::uint8_t(std::min(left[std::size_t(k)], 255));
                left[std::size_t(k)] -= c[k];
            }
            band.known(sides[std::size_t(s)].first, column + sides[std::size_t(s)].second, c);
        }
        band.colour(1, column) =
            Rgb8(std::uint8_t(pixels[n][0].own), std::uint8_t(pixels[n][1].own), std::uint8_t(pixels[n][2].own));
    }
    band.relax(1);

    int differing = 0;
    for (std::size_t n = 0; n < pixels.size(); ++n)
        for (int k = 0; k < 3; ++k) {
            const Channel& c = pixels[n][std::size_t(k)];
            const float t = (float(c.sum) * 1.5f) * (1.0f / float(c.count)) + (float(c.own) * -0.5f + 0.5f);
            const int v = static_cast<int>(t);
            const int expected = v < 0 ? 0 : v > 255 ? 255 : v;
            // The increment runs only on a mismatch, so all are counted but just the first five
            // are printed.
            if (band.colour(1, int(4 * n) + 1)[k] != expected && ++differing <= 5)
                ADD_FAILURE() << c.count << " neighbours, sum " << c.sum << ", own " << c.own << ": "
                              << int(band.colour(1, int(4 * n) + 1)[k]) << " instead of " << expected;
        }
    EXPECT_EQ(differing, 0);
}

// Random bands: blobs of known and excluded pixels in estimated ones, colours anywhere in
// 0..255, on domains of one row up to more rows than the sweeps run side by side.
TEST(RelaxColours, SameAsPlainRasterSweepsOnAnyThreadCount)
{
    std::mt19937 random(48);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int trial = 0; trial < 24; ++trial) {
        const int top = uniform(-20, 20), left = uniform(-20, 20);
        const IndexRect domain(top, left, top + uniform(0, 40), left + uniform(0, 60));
        Band band(domain);
        for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
            for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j) {
                band.colour(i, j) = Rgb8(std::uint8_t(uniform(0, 255)), std::uint8_t(uniform(0, 255)),
                                         std::uint8_t(uniform(0, 255)));
                // On top of kind, the patterns below add labels by position. A remainder takes the
                // sign of the dividend, so for negative rows i % 7 == 3 never holds, and for
                // negative columns j % 5 < 2 always does.
                const int kind = uniform(0, 9);
                // Mostly estimated; a few single known or excluded pixels, some rows of them.
                if (kind == 0 || (i % 7 == 3 && j % 5 < 2))
                    band.labels(i, j) = kBandKnown;
                else if (kind == 1 || (j % 11 == 4 && i % 3 == 0))
                    band.labels(i, j) = kBandExcluded;
            }
        const int sweeps = uniform(1, 12);
        // copy() is needed here and below: a Blitz array built from another shares its storage,
        // and both relaxations write in place, so a later run would otherwise start from relaxed
        // colours.
        blitz::Array<Rgb8, 2> expected(band.colour.copy());
        plainRelaxation(expected, band.labels, domain, sweeps);
        for (int threads : {1, 3, 8}) {
            orvane::utility::ForcedProcessorCount processors(threads);
            blitz::Array<Rgb8, 2> colour(band.colour.copy());
            relaxColours(colour, band.labels, domain, sweeps);
            int differing = 0;
            for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
                for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j)
                    differing += sameColour(colour(i, j), expected(i, j)) ? 0 : 1;
            EXPECT_EQ(differing, 0) << "trial " << trial << ", " << sweeps << " sweeps, " << threads << " threads";
        }
    }
}

TEST(RelaxColours, SweepCountFromEdgeSmoothness)
{
    struct Case {
        float smoothness;
        int sweeps;
    };
    // In these cases the count is 100 x smoothness held to 1..100, so 0 still gives one sweep and
    // NaN lands at the low end.
    const Case cases[] = {{0.0f, 1}, {0.25f, 25}, {0.5f, 50}, {1.0f, 100},
                          // Out of range or not a number: held to the nearest end.
                          {-1.0f, 1}, {7.0f, 100}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(relaxSweepCount(c.smoothness), c.sweeps) << c.smoothness;
}

} // namespace
