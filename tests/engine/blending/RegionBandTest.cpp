#include "engine/blending/RegionBand.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/base/ProcessorCount.h"
#include "tests/engine/blending/PlainChamferSweeps.h"

#include "tests/engine/ArrayOver.h"
#include "tests/engine/ProgressRecorder.h"

namespace {

constexpr StatusByte kKeep = 0x02;
constexpr StatusByte kDelete = 0x04;
constexpr StatusByte kSettled = 0x40;
constexpr StatusByte kInPass = 0x80;

Rgb8 rgbOf(const ImagePixel8& p) { return Rgb8(p[0], p[1], p[2]); }
bool sameColour(const Rgb8& a, const Rgb8& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST(RegionBand, EveryPixelTakesTheNearestReferenceColourFromInsideTheView)
{
    const IndexRect whole(0, 0, 4, 11);
    StatusArray status = filledArrayOver<StatusByte>(whole, 0x01);
    blitz::Array<ImagePixel8, 2> image = filledArrayOver(whole, ImagePixel8(9, 9, 9, 255));
    const ImagePixel8 reference(50, 60, 70, 255);
    status(2, 3) = kKeep;
    image(2, 3) = reference;
    // A Keep pixel just outside the view, as near to (2, 2) as the one inside: it must not
    // be read, though the forward sweep would prefer it.
    status(2, 1) = kKeep;
    image(2, 1) = ImagePixel8(250, 250, 250, 255);

    const IndexRect view(1, 2, 3, 9);
    const blitz::Array<Rgb8, 2> band = buildRegionBand(image, viewOf(status, view), kKeep, 0.5f, {});

    EXPECT_EQ(domainOf(band), view);
    for (int i = view.lboundRow; i <= view.uboundRow; ++i)
        for (int j = view.lboundColumn; j <= view.uboundColumn; ++j)
            EXPECT_TRUE(sameColour(band(i, j), rgbOf(reference))) << i << ", " << j;
}

TEST(RegionBand, EmptyViewGivesEmptyBand)
{
    blitz::Array<ImagePixel8, 2> image = arrayOver<ImagePixel8>(IndexRect(0, 0, 3, 3));
    // No rows. Made by shape from the origin: Blitz++ takes a Range that ends before it starts
    // for a fault rather than an empty slice, and offsets the null data of an empty array
    // that starts elsewhere.
    const StatusArray empty(0, 4);
    EXPECT_EQ(buildRegionBand(image, empty, kKeep, 0.0f, {}).numElements(), 0);
}

TEST(RegionBand, RelaxationSweepsFollowEdgeSmoothness)
{
    // Keep 100 | band pixel | Keep 140 in one row: the band pixel first takes 100 (the
    // first of two equal offers), then 130 after one sweep and 115 after two.
    struct Case {
        float smoothness;
        int expected;
    };
    const Case cases[] = {{0.0f, 130}, {0.01f, 130}, {0.0102f, 115}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothness);
        const IndexRect row(0, 0, 0, 2);
        StatusArray status = arrayOver<StatusByte>(row);
        blitz::Array<ImagePixel8, 2> image = arrayOver<ImagePixel8>(row);
        status(0, 0) = kKeep;
        status(0, 1) = kInPass | 0x01;
        status(0, 2) = kKeep;
        image(0, 0) = ImagePixel8(100, 100, 100, 255);
        image(0, 1) = ImagePixel8(7, 7, 7, 255);
        image(0, 2) = ImagePixel8(140, 140, 140, 255);
        const blitz::Array<Rgb8, 2> band = buildRegionBand(image, status, kKeep, c.smoothness, {});
        EXPECT_TRUE(sameColour(band(0, 1), Rgb8(c.expected, c.expected, c.expected)));
        EXPECT_TRUE(sameColour(band(0, 0), Rgb8(100, 100, 100)));
        EXPECT_TRUE(sameColour(band(0, 2), Rgb8(140, 140, 140)));
    }
}

// With one relaxation sweep the set-up, the two chamfer sweeps and the relaxation take 6, 3,
// 3 and 1 thirteenths of the span; each step reports its end (and, within an operation, the
// share of its rows done meanwhile), and a cancel from a report passes through.
TEST(RegionBand, ReportsTheEndOfEachStepInItsPartAndLetsACancelThrough)
{
    const IndexRect column(0, 0, 1099, 0);
    StatusArray status = filledArrayOver<StatusByte>(column, 0x01);
    blitz::Array<ImagePixel8, 2> image = filledArrayOver(column, ImagePixel8(1, 2, 3, 255));

    ProgressRecorder recorder;
    buildRegionBand(image, status, kKeep, 0.0f, ProgressSpan(&recorder, 0.0f));
    const std::vector<float> expected = {0.0f, 6.0f / 13, 9.0f / 13, 12.0f / 13};
    ASSERT_EQ(recorder.fractions.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(recorder.fractions[k], expected[k], 1e-6f) << k;

    ProgressRecorder canceller;
    canceller.cancelAtReport = 3; // the end of the forward sweep
    EXPECT_THROW(buildRegionBand(image, status, kKeep, 0.0f, ProgressSpan(&canceller, 0.0f)), LmExCancel);
}

// The band as plain loops over the whole view build it: labels, seeded distances and colours,
// both chamfer sweeps, then the relaxation.
blitz::Array<Rgb8, 2> plainRegionBand(const blitz::Array<ImagePixel8, 2>& image, const StatusArray& status,
                                      StatusByte side, float edgeSmoothness)
{
    const IndexRect r = domainOf(status);
    const IndexRect g = dilateRect(r, IndexRect(0, 0, 2, 2));
    blitz::Array<std::uint8_t, 2> labels = filledArrayOver<std::uint8_t>(g, kBandExcluded);
    blitz::Array<std::int32_t, 2> distance = filledArrayOver<std::int32_t>(g, kChamferUnreached);
    blitz::Array<Rgb8, 2> colour = arrayOver<Rgb8>(r);
    for (int i = r.lboundRow; i <= r.uboundRow; ++i)
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
            const StatusByte s = status(i, j);
            labels(i, j) = (s & side) ? kBandKnown : (s & (kInPass | kSettled)) == kInPass ? kBandEstimated : kBandExcluded;
            distance(i, j) = labels(i, j) == kBandKnown ? 0 : kChamferUnreached;
            colour(i, j) = rgbOf(image(i, j));
        }
    plainChamferSweeps(r, distance, colour);
    relaxColours(colour, labels, r, relaxSweepCount(edgeSmoothness));
    return colour;
}

// Random statuses (Keep, Delete and undecided, in the pass or settled) and colours, in a view
// taller than the bands the set-up runs side by side and wider than a chamfer row's chunks.
TEST(RegionBand, SameAsPlainLoopsOnAnyThreadCount)
{
    const IndexRect whole(0, 0, 170, 600);
    std::mt19937 random(48);
    StatusArray status = arrayOver<StatusByte>(whole);
    blitz::Array<ImagePixel8, 2> image = arrayOver<ImagePixel8>(whole);
    const StatusByte classes[] = {kKeep, kDelete, 0x01, 0x08};
    const StatusByte marks[] = {0, kInPass, kInPass, kInPass, kInPass | kSettled, kSettled};
    for (int i = whole.lboundRow; i <= whole.uboundRow; ++i)
        for (int j = whole.lboundColumn; j <= whole.uboundColumn; ++j) {
            // Runs of one class along the rows, so that bands form.
            const StatusByte cls = classes[((i / 9 + j / 13 + int(random() % 3)) / 2) % 4];
            status(i, j) = StatusByte(cls | marks[random() % 6]);
            image(i, j) = ImagePixel8(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 255);
        }
    const IndexRect view(5, 3, 163, 590);
    for (const StatusByte side : {kKeep, kDelete}) {
        const blitz::Array<Rgb8, 2> expected = plainRegionBand(image, viewOf(status, view), side, 0.1f);
        for (int threads : {1, 3, 8}) {
            orvane::utility::ForcedProcessorCount processors(threads);
            const blitz::Array<Rgb8, 2> band = buildRegionBand(image, viewOf(status, view), side, 0.1f, {});
            ASSERT_EQ(domainOf(band), view);
            int differing = 0;
            for (int i = view.lboundRow; i <= view.uboundRow; ++i)
                for (int j = view.lboundColumn; j <= view.uboundColumn; ++j)
                    differing += sameColour(band(i, j), expected(i, j)) ? 0 : 1;
            EXPECT_EQ(differing, 0) << "side " << int(side) << ", " << threads << " threads";
        }
    }
}

} // namespace
