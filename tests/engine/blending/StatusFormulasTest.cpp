/*
 * Pins down byte by byte what the status-array formulas write: pass marks, region masks, band
 * labels, distance seeds and the painted blend value. Inputs are small arrays filled by hand, and
 * expected results are literals, so a changed bit value or rounding rule shows up here. Many
 * arrays deliberately start at different indices, because callers pass views into larger arrays
 * and the formulas must pair elements by position. The last test covers the integer division of
 * rectangles.
 */
#include "engine/base/DivideRect.h"
#include "engine/blending/StatusFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using StatusFormula = std::function<void(StatusArray, const ByteArray&)>;

// One uniform case: `before` fills the status array, `mask` fills the mask, and `after` is
// expected at each element the formula covers.
struct StatusCase {
    const char* name;
    StatusFormula formula;
    StatusByte before;
    std::uint8_t mask;
    StatusByte after;
};

// These wrappers give the formulas one signature, and those that need no mask ignore it. The
// status array is taken by value, yet writes reach the caller's, since a copied Blitz++ array
// shares its data.
const StatusFormula retire = [](StatusArray s, const ByteArray&) { retirePassMarks(s); };
const StatusFormula mark = [](StatusArray s, const ByteArray& m) { markRegionPass(s, m); };
const StatusFormula exclude = [](StatusArray s, const ByteArray& m) { excludeOutsideRegion(s, m); };
const StatusFormula clearMarks = [](StatusArray s, const ByteArray&) { andStatusBits(s, ~0xC0); };
const StatusFormula setInPass = [](StatusArray s, const ByteArray&) { orStatusBits(s, 0x80); };

// 0x80 marks a pixel as in the pass and 0x40 as settled. Retiring turns the first into the second,
// so 0x82 becomes 0x42, while a byte without 0x80 stays as it is. Any nonzero mask value counts as
// inside, hence the 7.
const StatusCase kStatusCases[] = {
    {"retire in-pass Keep", retire, 0x82, 0, 0x42},
    {"retire in-pass and settled", retire, 0xC0, 0, 0x40},
    {"retire settled", retire, 0x42, 0, 0x42},
    {"retire unmarked", retire, 0x02, 0, 0x02},
    {"mark outside mask", mark, 0xC4, 0, 0x44},
    {"mark inside mask", mark, 0x04, 7, 0x84},
    {"exclude outside mask", exclude, 0x02, 0, 0x42},
    {"exclude inside mask", exclude, 0x42, 1, 0x02},
    {"clear both marks", clearMarks, 0xD2, 0, 0x12},
    {"set in-pass mark", setInPass, 0x12, 0, 0x92},
};

// Runs each case once over a whole array indexed from 0 and once over an inner view of a
// larger array indexed from (10, 20), with a mask indexed from 0; the view's neighbours in
// the larger array must keep their bytes.
TEST(StatusFormulas, MarkCasesOnWholeArraysAndOffsetViews)
{
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.name);
        ByteArray mask(3, 4);
        mask = c.mask;

        StatusArray whole(3, 4);
        whole = c.before;
        c.formula(whole, mask);
        EXPECT_TRUE(blitz::all(c.after == whole));

        StatusArray image(blitz::Range(10, 15), blitz::Range(20, 27));
        image = c.before;
        // Rows 11 to 13 and columns 22 to 25 give the mask's 3 by 4 shape and leave a border on
        // each side to expose stray writes.
        const IndexRect inner(11, 22, 13, 25);
        c.formula(viewOf(image, inner), mask);
        for (int i = image.lbound(0); i <= image.ubound(0); ++i)
            for (int j = image.lbound(1); j <= image.ubound(1); ++j)
                EXPECT_EQ(image(i, j), inner.contains(i, j) ? c.after : c.before) << i << "," << j;
    }
}

// A mask with a pattern shows that each status element is paired with the mask element at
// the same position, not at the same index.
TEST(StatusFormulas, RegionMaskPairsByPosition)
{
    ByteArray mask(2, 3);
    mask = 1, 0, 1,
           0, 0, 1;
    StatusArray image(blitz::Range(4, 7), blitz::Range(8, 12));
    image = 0x04;
    markRegionPass(viewOf(image, IndexRect(5, 9, 6, 11)), mask);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(image(5 + r, 9 + c), mask(r, c) ? 0x84 : 0x04) << r << "," << c;
    // mask(0, 0) is 1, so a formula writing from the start of the whole array instead of the view
    // would turn this byte into 0x84.
    EXPECT_EQ(image(4, 8), 0x04);
}

TEST(StatusFormulas, BandLabelsBySide)
{
    struct Case {
        StatusByte status;
        StatusByte side;
        std::uint8_t label;
    };
    // The side bit decides first: 0xC4 is 1 for side 0x04 despite both marks. Otherwise a pixel in
    // the pass and not settled gives 0, and the rest give 2, such as 0xC4 for side 0x02.
    const Case cases[] = {
        {0x82, 0x02, 1}, {0x84, 0x02, 0}, {0xC4, 0x02, 2}, {0x04, 0x02, 2},
        {0x44, 0x02, 2}, {0x81, 0x02, 0}, {0xC4, 0x04, 1}, {0x88, 0x04, 0},
    };
    const int n = int(std::size(cases));
    StatusArray status(blitz::Range(3, 3), blitz::Range(5, 5 + n - 1));
    for (int k = 0; k < n; ++k) {
        status(3, 5 + k) = cases[k].status;
        ByteArray labels(blitz::Range(-2, -2), blitz::Range(0, n - 1));
        // 9 is no valid label, so an element left unwritten fails the check.
        labels = 9;
        bandLabels(labels, status, cases[k].side);
        EXPECT_EQ(labels(-2, k), cases[k].label) << "status " << int(cases[k].status) << " side " << int(cases[k].side);
    }
}

TEST(StatusFormulas, SeedsOfChamferDistanceAndDistancePairs)
{
    ByteArray labels(1, 3);
    labels = 0, 1, 2;
    blitz::Array<std::int32_t, 2> distance(blitz::Range(7, 7), blitz::Range(1, 3));
    seedChamferDistance(distance, labels);
    // This is 2^30 - 1; even doubled it still fits a signed 32-bit integer.
    EXPECT_EQ(distance(7, 1), 1073741823);
    EXPECT_EQ(distance(7, 2), 0);
    EXPECT_EQ(distance(7, 3), 1073741823);

    StatusArray status(1, 6);
    // Keep (0x02) or Delete (0x04) seeds both components with 0, also with another bit set as in
    // 0x12. The last three have neither bit and start far away.
    status = 0x02, 0x04, 0x12, 0x08, 0x01, 0x00;
    blitz::Array<DistancePair, 2> pairs(blitz::Range(2, 2), blitz::Range(2, 7));
    seedDistancePairs(pairs, status);
    const float far = 1.7014117e38f;
    EXPECT_EQ(far, std::numeric_limits<float>::max() / 2);
    for (int j = 0; j < 6; ++j) {
        const float expected = j < 3 ? 0.0f : far;
        EXPECT_EQ(pairs(2, 2 + j)[0], expected) << j;
        EXPECT_EQ(pairs(2, 2 + j)[1], expected) << j;
    }
}

TEST(StatusFormulas, PaintRegionBlendValueTruncatesUnderTheMask)
{
    struct Case {
        float value255;
        std::uint8_t stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 127.5 is stored as 127, not rounded to 128. In C++, converting a NaN or a float beyond the
    // target's range to an integer is undefined.
    const Case cases[] = {{255.0f * 0.5f, 127}, {255.0f * 1.0f, 255}, {0.0f, 0},
                          // Settings out of range must not reach the conversion as they are.
                          {-3.0f, 0}, {1e10f, 255}, {nan, 0}};
    ByteArray mask(1, 2);
    mask = 0, 1;
    for (const Case& c : cases) {
        ByteArray ratio(blitz::Range(4, 4), blitz::Range(6, 7));
        // 77 is none of the stored values, so a skipped write and a stray one both show.
        ratio = 77;
        paintRegionBlendValue(ratio, mask, c.value255);
        EXPECT_EQ(ratio(4, 6), 77) << "outside the mask";
        EXPECT_EQ(ratio(4, 7), c.stored) << c.value255;
    }
}

TEST(StatusFormulas, AnyStatusInRect)
{
    StatusArray image(blitz::Range(2, 5), blitz::Range(3, 6));
    image = 0x04;
    image(5, 6) = 0x02;
    EXPECT_TRUE(anyStatusInRect(image, 0x02)) << "the only Keep pixel is the last element";
    EXPECT_FALSE(anyStatusInRect(image, 0x01));
    EXPECT_FALSE(anyStatusInRect(viewOf(image, IndexRect(2, 3, 4, 6)), 0x02)) << "the view leaves it out";
}

// An empty region or area gives views without elements; no formula may read or write them.
TEST(StatusFormulas, ArraysWithoutElementsAreLeftAlone)
{
    StatusArray status(0, 4);
    ByteArray bytes(0, 4);
    EXPECT_FALSE(anyStatusInRect(status, 0xFF));
    orStatusBits(status, 0x80);
    andStatusBits(status, ~0xC0);
    markRegionPass(status, bytes);
    retirePassMarks(status);
    excludeOutsideRegion(status, bytes);
    // The same array serves as target and mask, which is harmless with no elements.
    paintRegionBlendValue(bytes, bytes, 255.0f);
    bandLabels(bytes, status, 0x02);
    seedChamferDistance(blitz::Array<std::int32_t, 2>(0, 4), bytes);
    seedDistancePairs(blitz::Array<DistancePair, 2>(0, 4), status);
}

TEST(RegionRects, DivideRectTruncatesTowardZero)
{
    EXPECT_EQ(divideRect(IndexRect(-1, 5, 31, 47), 16), IndexRect(0, 0, 1, 2));
    EXPECT_EQ(divideRect(IndexRect(0, 0, 1999, 2999), 16), IndexRect(0, 0, 124, 187));
    // Flooring would give -2 and -3 here, and -1 for the first case's -1 / 16, which truncates to
    // 0.
    EXPECT_EQ(divideRect(IndexRect(-17, -33, 5, 6), 16), IndexRect(-1, -2, 0, 0));
    EXPECT_EQ(divideRect(IndexRect(3, 4, 5, 6), 1), IndexRect(3, 4, 5, 6));
}

} // namespace
