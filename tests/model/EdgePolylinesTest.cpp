// The engine's outlines as source-image polylines.
#include "support/ModelTestSupport.h"

#include "model/EdgePolylines.h"

#include <QPainter>

#include <vector>

namespace {

class EdgePolylinesTest : public ModelTest {};

TEST_F(EdgePolylinesTest, NoSessionGivesAnEmptySet)
{
    EdgePolylines edges;
    // A leftover entry is put in first, so an empty list afterwards means the builder clears its
    // target even without a session.
    edges.list.append(EdgePolyline{});
    buildEdgePolylines(edges, nullptr);
    EXPECT_TRUE(edges.list.isEmpty());
    // The size of -1 marks the bounds as invalid, distinct from a default QRectF, whose size is 0.
    EXPECT_EQ(edges.bounds, QRectF(0, 0, -1, -1));
}

TEST_F(EdgePolylinesTest, OutlinesAreScaledByTheDivisorAndBounded)
{
    // With a resolution of 2 every engine coordinate is doubled: the point 10.5, 3 becomes 21, 6.
    GmModelTestAccess::setResolution(2);
    std::vector<float> point{10.5f, 3.f};
    std::vector<float> line{1.f, 1.f, 4.f, 1.f};              // horizontal: no height
    std::vector<float> square{2.f, 2.f, 6.f, 2.f, 6.f, 5.f};  // 4 x 3
    std::vector<float> far{20.f, 0.f, 21.f, 8.f};
    // Each outline borrows its vector's storage, so the vectors must outlive the build. The count
    // is in points, not floats: the six floats of square make 3 points.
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

EdgePolyline entry(const QPolygonF& points)
{
    return {points.boundingRect(), points};
}

// The list must not be empty, because the bounds start from its first entry.
EdgePolylines setOf(const QVector<EdgePolyline>& list)
{
    EdgePolylines edges{list, {}};
    edges.bounds = list.first().bounds;
    for (const EdgePolyline& e : list)
        edges.bounds |= e.bounds;
    return edges;
}

TEST_F(EdgePolylinesTest, DrawsTheOutlinesMeetingTheExposedAreaWithoutAntialiasing)
{
    const EdgePolylines edges = setOf({entry({{2, 2}, {13, 9}}), entry({{20, 20}, {30, 28}})});
    // Both starting hints are tried because drawing has to switch antialiasing off and then put
    // the painter's own setting back.
    for (const bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased ? "antialiased painter" : "plain painter");
        QImage canvas(32, 32, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // Width 0 makes a cosmetic pen, one pixel wide under any transform.
        painter.setPen(QPen(Qt::black, 0));
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        // The exposed area shares just the corner 13, 9 with the first outline's bounds.
        // QRectF::intersects returns false for such contact, so a test based on it alone would
        // drop this outline.
        drawEdgePolylines(edges, &painter, QRectF(13, 9, 5, 5)); // touches the first only
        EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), antialiased);
        painter.end();
        int black = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb pixel = canvas.pixel(x, y);
                ASSERT_TRUE(pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 0)) << "no blended pixels";
                black += pixel == qRgb(0, 0, 0);
            }
        }
        // The line runs from x 2 to x 13, and a one-pixel line this flat paints at least one pixel
        // in each column it crosses, so 11 is a lower limit that leaves room for the end point.
        EXPECT_GE(black, 11) << "the first outline is drawn whole";
        // This pixel is the middle of the second line, where drawing it would leave black.
        EXPECT_EQ(canvas.pixel(25, 24), qRgb(255, 255, 255)) << "the second lies beside the exposed area";
    }
}

TEST_F(EdgePolylinesTest, HitsNeedTheOutlinesOwnBoundsAndWalkItsSegmentsCyclically)
{
    // An open corner: the walk also pairs its last point with its first.
    const EdgePolylines edges = setOf({entry({{0, 0}, {10, 0}, {10, 10}}), entry({{0, 20}, {10, 20}})});
    const struct {
        QPointF point;
        bool hit;
        const char* what;
    } cases[] = {
        {{5, 0.5}, true, "beside the first segment"},
        {{5, 0}, true, "on it: the bounds hold their edges"},
        {{3, 7}, true, "near the pair from the last point back to the first"},
        {{5, -0.5}, false, "within tolerance but outside the outline's exact bounds"},
        {{5, 20}, false, "on a straight line, whose bounds have no height"},
        {{30, 5}, false, "beside every outline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShapeHandle handle = edgePolylinesHit(edges, c.point, 1.0);
        EXPECT_EQ(handle.kind, c.hit ? ShapeHandle::Edge : ShapeHandle::None);
        if (c.hit) {
            // The handle carries the queried point itself, not the nearest point on the outline.
            EXPECT_EQ(handle.point, c.point);
            EXPECT_EQ(handle.cursor, Qt::ArrowCursor);
            EXPECT_EQ(handle.target, nullptr);
        }
    }
}

} // namespace
