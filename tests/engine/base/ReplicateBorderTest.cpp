/*
 * Checks replicateBorder against its definition: an array is filled with distinct values, the
 * function runs in place for an inner rectangle, and each element must equal the old value at its
 * position clamped into that rectangle. A second test covers a pair element type and a caller's
 * own copier.
 */
#include "engine/base/ReplicateBorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

TEST(ReplicateBorder, EveryOutsideElementTakesItsNearestInsideElement)
{
    const IndexRect rects[] = {
        IndexRect(-1, 3, 1, 5),  // inner
        IndexRect(-2, 1, 3, 6),  // the whole domain: nothing changes
        IndexRect(0, 2, 0, 2),   // a single element
        IndexRect(-2, 4, 3, 4),  // one full-height column
    };
    for (const IndexRect& r : rects) {
        blitz::Array<int, 2> a(blitz::Range(-2, 3), blitz::Range(1, 6));
        for (int i = -2; i <= 3; ++i)
            for (int j = 1; j <= 6; ++j)
                a(i, j) = 100 * i + j;
        // A Blitz array built from another shares its storage, so keeping the old values needs
        // copy().
        const blitz::Array<int, 2> before = a.copy();
        replicateBorder(a, r);
        for (int i = -2; i <= 3; ++i)
            for (int j = 1; j <= 6; ++j) {
                const int ni = std::clamp(i, r.lboundRow, r.uboundRow);
                const int nj = std::clamp(j, r.lboundColumn, r.uboundColumn);
                EXPECT_EQ(a(i, j), before(ni, nj)) << "at " << i << "," << j;
            }
    }
}

TEST(ReplicateBorder, CopiesPairsWholeAndUsesTheGivenCopier)
{
    blitz::Array<std::pair<int, int>, 2> a(3, 3);
    a = std::pair<int, int>(0, 0);
    a(1, 1) = {4, 9};
    replicateBorder(a, IndexRect(1, 1, 1, 1));
    EXPECT_EQ(a(0, 0), std::make_pair(4, 9));
    EXPECT_EQ(a(2, 1), std::make_pair(4, 9));

    int copies = 0;
    blitz::Array<int, 2> b(3, 4);
    b = 1;
    replicateBorder(b, IndexRect(0, 0, 2, 1), [&](int& t, const int& s) {
        t = s + 1;
        ++copies;
    });
    // The 12 elements less the 3 x 2 rectangle leave 6. A 2 rather than a 3 in the far column
    // shows that its source was an inside element.
    EXPECT_EQ(copies, 6);
    EXPECT_EQ(b(2, 3), 2);
}
