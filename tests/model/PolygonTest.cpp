// The polygon shape: its vertex operations, hit order, drags and project form.
#include "StyleCanvas.h"
#include "support/ModelTestSupport.h"

#include "model/Polygon.h"

#include <QSignalSpy>

namespace {

class PolygonTest : public ModelTest {
protected:
    static tw::Polygon make(const QPolygonF& vertices, int openness = tw::Polygon::Closed)
    {
        // Building from the stored form sets any vertex list directly, repeated or empty ones
        // included, without going through addVertex and its repaint signals.
        return tw::Polygon(QVariantMap{{"qpoly_", QVariant::fromValue(vertices)}, {"openness_", openness}});
    }
};

const QPointF a(0, 0), b(10, 0), c(10, 10), m(4, 7);

TEST_F(PolygonTest, RemovingVerticesKeepsTheRubberBand)
{
    // removeClosingVertex drops at most one vertex, and only if it repeats the one before it.
    // removeLastVertex keeps the final vertex, the rubber band, and drops the one before it; with
    // two vertices left the band goes instead, so {a, m} becomes {a}.
    const struct {
        QPolygonF before;
        QPolygonF after;
        bool closing; // removeClosingVertex, else removeLastVertex
        const char* what;
    } cases[] = {
        {{a, b, b}, {a, b}, true, "a repeated last vertex goes"},
        {{a, b, b, b}, {a, b, b}, true, "only once"},
        {{a, b, b + QPointF(5e-12, -5e-12)}, {a, b}, true, "closer than 1e-11 counts as repeated"},
        {{a, b, b + QPointF(2e-11, 0)}, {a, b, b + QPointF(2e-11, 0)}, true, "farther does not"},
        {{a, b, c}, {a, b, c}, true, "distinct vertices stay"},
        {{a}, {a}, true, "a lone vertex stays"},
        {{a, b, m}, {a, m}, false, "the click before the rubber band goes"},
        {{a, m}, {a}, false, "down to the first vertex"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        tw::Polygon polygon = make(t.before);
        QSignalSpy dirty(model(), &GmModel::rectDirty);
        if (t.closing)
            polygon.removeClosingVertex();
        else
            polygon.removeLastVertex();
        EXPECT_EQ(polygon.qpoly(), t.after);
        if (t.closing) {
            // The dropped vertex lay on its neighbour, so the outline looks the same and no
            // repaint is due.
            EXPECT_EQ(dirty.count(), 0);
        } else {
            // last() on an empty list is not allowed, so the test has to stop here if no signal
            // came.
            ASSERT_FALSE(dirty.isEmpty());
            EXPECT_EQ(dirty.last().at(1).value<GmModel::DirtyHint>(), GmModel::DirtyOutline);
        }
    }
}

TEST_F(PolygonTest, AddingAndMovingTheRubberBandRepaintTheSegmentsThatChanged)
{
    tw::Polygon polygon(a, tw::Polygon::Closed);
    EXPECT_EQ(polygon.qpoly(), QPolygonF({a}));
    EXPECT_EQ(polygon.boundingRect(), QRectF(a, QSizeF(0, 0)));
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    polygon.addVertex(b);
    polygon.addVertex(c);
    ASSERT_EQ(dirty.count(), 2);
    // Only the new segment from b (10, 0) to c (10, 10) is reported, a rectangle of zero width.
    // The closing segment back to a is not part of it.
    EXPECT_EQ(dirty.at(1).at(0).value<ImageRectF>(), ImageRectF(10, 0, 0, 10));
    polygon.moveRubberBandVertex(QPointF(20, 20));
    EXPECT_EQ(polygon.qpoly(), QPolygonF({a, b, QPointF(20, 20)}));
    // The segment to the rubber band and the closing segment, before and after.
    EXPECT_EQ(dirty.last().at(0).value<ImageRectF>(), ImageRectF(0, 0, 20, 20));
    EXPECT_EQ(dirty.last().at(1).value<GmModel::DirtyHint>(), GmModel::DirtyOutline);
}

TEST_F(PolygonTest, HandlesAreVerticesBeforeSegmentsBeforeTheInterior)
{
    // A "U": the notch between its arms lies outside.
    const QPolygonF u{{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Edge i runs from vertex i to the next, so edge 7 is the closing segment from (0, 10) to (0,
    // 0). With a tolerance of 1, (0.5, 9.5) is near vertex 7, near edge 7 and inside, and the
    // vertex wins. The notch point (5, 3) is exactly 1 from both arms and still hits nothing, so a
    // distance equal to the tolerance must not count.
    const struct {
        int openness;
        QPointF point;
        int kind;
        int index;
        Qt::CursorShape cursor;
        const char* what;
    } cases[] = {
        {1, {0.5, 9.5}, ShapeHandle::Vertex, 7, Qt::SizeAllCursor, "near a vertex, a segment and inside"},
        {1, {2, 0.5}, ShapeHandle::Edge, 0, Qt::OpenHandCursor, "on a segment, also inside"},
        {1, {0.5, 5}, ShapeHandle::Edge, 7, Qt::OpenHandCursor, "on the closing segment"},
        {1, {2, 5}, ShapeHandle::Inside, 0, Qt::OpenHandCursor, "in an arm"},
        {1, {5, 3}, ShapeHandle::None, 0, Qt::ArrowCursor, "in the notch"},
        {1, {12, 5}, ShapeHandle::None, 0, Qt::ArrowCursor, "beyond the tolerance"},
        {0, {0.5, 5}, ShapeHandle::None, 0, Qt::ArrowCursor, "an open polyline has no closing segment"},
        {0, {2, 5}, ShapeHandle::None, 0, Qt::ArrowCursor, "nor an interior"},
        {0, {10.5, 5}, ShapeHandle::Edge, 5, Qt::OpenHandCursor, "but its own segments"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        tw::Polygon polygon = make(u, t.openness);
        setHandleTolerance(polygon, 1);
        const ShapeHandle handle = polygon.handleAt(t.point);
        EXPECT_EQ(handle.kind, t.kind);
        EXPECT_EQ(handle.index, t.index);
        if (t.kind != ShapeHandle::None) {
            EXPECT_EQ(handle.cursor, t.cursor);
            // The handle carries the point that was asked about, not the nearest vertex or the
            // nearest point on the segment.
            EXPECT_EQ(handle.point, t.point);
        }
    }
    // contains() ignores the openness, whereas handleAt() offers the interior of closed polygons
    // only.
    EXPECT_TRUE(make(u, 0).contains({2, 5})) << "containment is the same for open polygons";
    EXPECT_FALSE(make(u, 1).contains({5, 3}));
    EXPECT_FALSE(make({}).contains({0, 0}));
}

TEST_F(PolygonTest, DragsKeepTheGrabOffsetOrFollowThePointersSteps)
{
    tw::Polygon polygon = make({a, b, c});
    setHandleTolerance(polygon, 2);
    QSignalSpy dirty(model(), &GmModel::rectDirty);

    ShapeHandle vertex = polygon.handleAt({9, 1});
    ASSERT_EQ(vertex.kind, ShapeHandle::Vertex);
    polygon.beginHandle(vertex, {9, 1});
    // finishHandle reports whether the drag changed the shape, so a press and release in place
    // must give false.
    EXPECT_FALSE(polygon.finishHandle(vertex, {9, 1})) << "nothing moved yet";
    // The grab at (9, 1) is (1, -1) short of vertex b at (10, 0). Adding that to the pointer at
    // (19, 1) gives (20, 0).
    polygon.dragHandle(vertex, {19, 1});
    EXPECT_EQ(polygon.qpoly(), QPolygonF({a, {20, 0}, c})) << "the vertex keeps its offset from the pointer";
    EXPECT_TRUE(polygon.finishHandle(vertex, {19, 1}));
    // The segments a-b and b-c before and after the move.
    EXPECT_EQ(dirty.last().at(0).value<ImageRectF>(), ImageRectF(0, 0, 20, 10));
    EXPECT_EQ(dirty.last().at(1).value<GmModel::DirtyHint>(), GmModel::DirtyHandles);

    // This point is 4 from the top segment and about 4.2 from the other two, beyond the tolerance
    // of 2, so it can only hit the interior.
    ShapeHandle inside = polygon.handleAt({10, 4});
    ASSERT_EQ(inside.kind, ShapeHandle::Inside);
    polygon.beginHandle(inside, {10, 4});
    polygon.dragHandle(inside, {11, 4});
    // Interior drags add up the pointer's steps: (1, 0) and then (2, 3) move each vertex by (3, 3)
    // in total.
    polygon.dragHandle(inside, {13, 7});
    EXPECT_EQ(polygon.qpoly(), QPolygonF({{3, 3}, {23, 3}, {13, 13}}));
    // Covers the last step alone: the bounds before it, (1, 0, 20, 10), united with those after
    // it, (3, 3, 20, 10).
    EXPECT_EQ(dirty.last().at(0).value<ImageRectF>(), ImageRectF(1, 0, 22, 13));

    ShapeHandle foreign;
    foreign.kind = ShapeHandle::Vertex;
    foreign.index = 9;
    // Index 9 is past the three vertices, and no beginHandle came first. The drag has to check the
    // index before it touches the vertex list.
    polygon.dragHandle(foreign, {0, 0});
    EXPECT_EQ(polygon.qpoly(), QPolygonF({{3, 3}, {23, 3}, {13, 13}})) << "a vertex it lacks moves nothing";
}

TEST_F(PolygonTest, SavesItsVerticesAndOpennessAsAMap)
{
    const QVariant stored = make({a, b, m}, tw::Polygon::Open).toVariant();
    const QVariantMap map = stored.toMap();
    EXPECT_EQ(map.keys(), QStringList({"openness_", "qpoly_"}));
    EXPECT_EQ(map.value("qpoly_").typeId(), QMetaType::QPolygonF);
    tw::Polygon back(stored);
    EXPECT_EQ(back.qpoly(), QPolygonF({a, b, m}));
    EXPECT_EQ(back.openness(), tw::Polygon::Open);
    EXPECT_EQ(tw::Polygon(make({a, b, m}).toVariant()).openness(), tw::Polygon::Closed);

    // A list of points is not converted to a polygon. The shape loads empty, and a hit test on it
    // must cope with having no vertices even though it is closed.
    tw::Polygon wrongType(QVariantMap{{"qpoly_", QVariantList{a, b, m}}, {"openness_", 1}});
    EXPECT_TRUE(wrongType.qpoly().isEmpty());
    EXPECT_EQ(wrongType.handleAt(a).kind, ShapeHandle::None);
    // Without a stored openness the polygon loads as open, unlike make(), which defaults to
    // closed.
    tw::Polygon noOpenness(QVariantMap{{"qpoly_", QVariant::fromValue(QPolygonF({a, b}))}});
    EXPECT_EQ(noOpenness.openness(), tw::Polygon::Open);
}

// What a style draws of a closed square with a diagonal outline traced inside it.
TEST_F(PolygonTest, EachStyleDrawsItsOwnPartsAndLeavesThePainterAsItWas)
{
    const QPolygonF square{{4, 4}, {20, 4}, {20, 20}, {4, 20}};
    const DiagonalOutline edges(1);
    // leftSide is on the closing segment from (4, 20) to (4, 4), so it tells closed from open;
    // rightSide is on an ordinary segment. handleCorner is 2 right of and 2 below the vertex (4,
    // 20), off the outline, so only a vertex square can blacken it.
    const QPoint leftSide(4, 12), rightSide(20, 12), handleCorner(6, 22);
    const QPoint diagonal = DiagonalOutline::middle();
    const struct {
        int style;
        int openness;
        bool withEdges;
        QList<QPoint> black;
        QList<QPoint> white;
        const char* what;
    } cases[] = {
        {ShapePlain, 1, false, {leftSide}, {diagonal, handleCorner}, "the outline"},
        {ShapeMask, 0, false, {rightSide}, {leftSide}, "an open polyline has no closing segment"},
        {ShapeEdges, 1, true, {diagonal}, {leftSide}, "the edges in place of the outline"},
        {ShapeEdges, 1, false, {leftSide}, {diagonal}, "without edges, the outline"},
        {ShapeEdges, 0, true, {rightSide}, {diagonal}, "an open polyline keeps its line"},
        {ShapeHandles, 1, false, {leftSide, handleCorner}, {diagonal}, "outline and vertex squares"},
        {6, 1, false, {}, {leftSide}, "an unknown style draws nothing"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        tw::Polygon polygon = make(square, t.openness);
        polygon.setEdges(t.withEdges ? edges.session() : nullptr);
        expectPixels(drawnInStyle(polygon, t.style, 4), t.black, t.white);
    }

    // While it is being drawn the closing segment is only suggested, dashed.
    tw::Polygon creating = make({{4, 4}, {20, 4}, {20, 28}});
    const QImage canvas = drawnInStyle(creating, ShapeCreating, 0);
    int drawn = 0;
    // Walks the closing segment between (4, 4) and (20, 28), 16 across for 24 down: at y = 16, x
    // is 4 + 12 * 16 / 24 = 12. Both end rows are left out because the solid segments meet them.
    // Of the 23 pixels sampled, some must be black and some not.
    for (int y = 5; y < 28; ++y)
        drawn += canvas.pixel(4 + (y - 4) * 16 / 24, y) == qRgb(0, 0, 0);
    EXPECT_GT(drawn, 3);
    EXPECT_LT(drawn, 20) << "gaps between the dashes";
    // (20, 12) lies on a solid segment, yet stays white because the area passed here starts at x =
    // 24 and misses the polygon.
    expectPixels(drawnInStyle(creating, ShapePlain, 0, QRectF(24, 0, 8, 8)), {}, {rightSide});
}

} // namespace
