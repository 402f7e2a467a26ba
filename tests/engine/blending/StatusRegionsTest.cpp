#include "engine/blending/StatusRegions.h"

#include <gtest/gtest.h>

#include "engine/blending/StatusFormulas.h"
#include "tests/engine/blending/BlendTestSupport.h"

namespace {

constexpr StatusByte kKeep = 0x02;
constexpr StatusByte kDelete = 0x04;

StatusArray unassigned(const IndexRect& r)
{
    StatusArray status = arrayOver<StatusByte>(r);
    status = 0x01;
    return status;
}

TEST(StatusRegions, ChamferPathLengthsFromKeepAndDelete)
{
    StatusArray status = unassigned(IndexRect(0, 0, 6, 8));
    status(3, 1) = kKeep;
    status(blitz::Range::all(), 8) = kDelete;
    const blitz::Array<DistancePair, 2> d = buildStatusRegions(status);

    struct Case {
        int row, column, component;
        float expected;
    };
    const Case cases[] = {
        {3, 1, 0, 0.0f},        {3, 1, 1, 0.0f},        {0, 8, 0, 0.0f},       // Keep and Delete hold (0, 0)
        {3, 2, 0, 0.9619349f},  {2, 2, 0, 1.3604507f},                         // one axial, one diagonal step
        {3, 3, 0, 1.9238698f},  {2, 3, 0, 2.3223858f},                         // two axial; axial plus diagonal
        {1, 3, 0, 2.7209014f},                                                 // two diagonal steps beat four axial
        {3, 7, 1, 0.9619349f},  {0, 0, 1, 7.6954792f},                         // from the Delete column
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(d(c.row, c.column)[c.component], c.expected) << c.row << ", " << c.column;
}

TEST(StatusRegions, ClassesNoPathReachesStayFar)
{
    // Keep at the corner; a ring of Delete walls in (4, 4).
    StatusArray status = unassigned(IndexRect(0, 0, 8, 8));
    status(0, 0) = kKeep;
    status(blitz::Range(3, 5), blitz::Range(3, 5)) = kDelete;
    status(4, 4) = 0x01;
    const blitz::Array<DistancePair, 2> d = buildStatusRegions(status);
    EXPECT_EQ(d(4, 4)[0], kFarDistance);
    EXPECT_FLOAT_EQ(d(4, 4)[1], kAxialStep);
    EXPECT_LT(d(8, 8)[0], kFarDistance);

    // A view without Keep reads nothing beside it: Keep just outside stays unseen.
    const IndexRect view(0, 2, 8, 8);
    const blitz::Array<DistancePair, 2> inView = buildStatusRegions(viewOf(status, view));
    EXPECT_EQ(domainOf(inView), view);
    EXPECT_EQ(inView(0, 2)[0], kFarDistance);
    EXPECT_FLOAT_EQ(inView(0, 2)[1], 2 * kAxialStep + kDiagonalStep); // the ring: three rows down, one over
}

} // namespace
