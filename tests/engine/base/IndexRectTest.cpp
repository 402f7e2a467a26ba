/*
 * Checks the arithmetic on inclusive index rectangles and the functions that apply them to Blitz
 * arrays, either to cut out a view or to fill all that lies outside.
 */
#include "engine/base/IndexRect.h"

#include <gtest/gtest.h>

TEST(IndexRect, DilateAndTranslate)
{
    // An offset range of 0..1 widens both sides by 1, whereas translateRect adds lower bound to
    // lower and upper to upper.
    EXPECT_EQ(dilateRect(IndexRect(0, 0, 9, 19), IndexRect(0, 0, 1, 1)), IndexRect(-1, -1, 10, 20));
    EXPECT_EQ(translateRect(IndexRect(10, 30, 20, 40), IndexRect(-2, -3, 2, 3)), IndexRect(8, 27, 22, 43));
    EXPECT_TRUE(IndexRect().empty());
    IndexRect r(3, 4, 5, 6);
    r.resetToEmpty();
    EXPECT_TRUE(r.empty());
    // Emptying a rectangle leaves its lower column bound as it was.
    EXPECT_EQ(r.lboundColumn, 4);
}

TEST(IndexRect, ViewKeepsIndices)
{
    blitz::Array<int, 2> a(blitz::Range(10, 19), blitz::Range(-5, 4));
    a = 0;
    blitz::Array<int, 2> v = viewOf(a, IndexRect(12, -3, 14, 0));
    EXPECT_EQ(domainOf(v), IndexRect(12, -3, 14, 0));
    // Writing through the view must show in the array, at the same indices.
    v(13, -1) = 7;
    EXPECT_EQ(a(13, -1), 7);
}

TEST(IndexRect, FillOutsideRect)
{
    blitz::Array<std::uint8_t, 2> a(blitz::Range(2, 6), blitz::Range(3, 8));
    a = 1;
    fillOutsideRect(a, domainOf(a), std::uint8_t(9));
    EXPECT_EQ(blitz::sum(9 == a), 0);

    fillOutsideRect(a, IndexRect(4, 5, 4, 5), std::uint8_t(9));
    EXPECT_EQ(a(4, 5), 1);
    EXPECT_EQ(blitz::sum(9 == a), a.size() - 1);

    blitz::Array<std::int32_t, 2> b(4, 4);
    b = 0;
    const blitz::Array<std::int32_t, 2>& readOnly = b;
    // The const reference does not protect the elements: 16 less the inner 2 x 2 become -1.
    fillSliceOutsideRect(readOnly, IndexRect(1, 1, 2, 2), -1);
    EXPECT_EQ(blitz::sum(-1 == b), 12);
    EXPECT_EQ(b(1, 1), 0);
}
