// The engine's outlines as source-image polylines.
#include "support/ModelTestSupport.h"

#include "model/EdgePolylines.h"

#include <vector>

namespace {

class EdgePolylinesTest : public ModelTest {};

TEST_F(EdgePolylinesTest, NoSessionGivesAnEmptySet)
{
    EdgePolylines edges;
    edges.list.append(EdgePolyline{});
    buildEdgePolylines(edges, nullptr);
    EXPECT_TRUE(edges.list.isEmpty());
    EXPECT_EQ(edges.bounds, QRectF(0, 0, -1, -1));
}

TEST_F(EdgePolylinesTest, OutlinesAreScaledByTheDivisorAndBounded)
{
    GmModelTestAccess::setResolution(2);
    std::vector<float> point{10.5f, 3.f};
    std::vector<float> line{1.f, 1.f, 4.f, 1.f};              // horizontal: no height
    std::vector<float> square{2.f, 2.f, 6.f, 2.f, 6.f, 5.f};  // 4 x 3
    std::vector<float> far{20.f, 0.f, 21.f, 8.f};
    std::vector<LmOutline> outlines{
        {point.data(), 1, 0}, {line.data(), 2, 0}, {nullptr, 0, 0}, {square.data(), 3, 0}, {far.data(), 2, 0}};
    LmSession session{};
    session.outlines = outlines.data();
    session.outlineCount = int32_t(outlines.size());

    EdgePolylines edges;
    buildEdgePolylines(edges, &session);
    ASSERT_EQ(edges.list.size(), 4) << "an outline without points is skipped";
    EXPECT_EQ(edges.list[0].points, QPolygonF({QPointF(21, 6)}));
    EXPECT_EQ(edges.list[0].bounds, QRectF(21, 6, 0, 0));
    EXPECT_EQ(edges.list[1].bounds, QRectF(2, 2, 6, 0));
    EXPECT_EQ(edges.list[2].points, QPolygonF({QPointF(4, 4), QPointF(12, 4), QPointF(12, 10)}));
    EXPECT_EQ(edges.list[2].bounds, QRectF(4, 4, 8, 6));
    // The zero-size bounds of the first two entries are replaced, not united; the square's are
    // then united with the last outline's.
    EXPECT_EQ(edges.bounds, QRectF(4, 0, 38, 16));
}

} // namespace
