// The rectangle shape: rubber bands clipped to the image, snapping, handles and drags.
#include "SmallDocument.h"
#include "StyleCanvas.h"

#include "model/Rectangle.h"

#include <QSignalSpy>

namespace {

class RectangleTest : public SmallDocument {};

// The result for a band with no area in the image. Its negative size keeps it apart from the
// zero-sized band of a click inside the image.
const QRectF leftImage(0, 0, -1, -1);

TEST_P(RectangleTest, SnappingMovesPointsToTheNearestWorkingPixelCorner)
{
    // at() picks the first value for divisor 1 and the second for divisor 2, where corners lie on
    // even coordinates: 5.2 goes to 5 or 6, and 7.9 to 8 in both.
    EXPECT_EQ(Rectangle(QPointF(5.2, 7.9), 1).corner1(), at<QPointF>({{5, 8}, {6, 8}}));
    EXPECT_EQ(Rectangle(QPointF(5.2, 7.9), 0).corner1(), QPointF(5.2, 7.9));
    Rectangle snapped(QPointF(5.2, 7.9), 1);
    // The dragged corner snaps as well, to (21, 15) or (20, 16), which gives sizes of 16 by 7 or
    // 14 by 8.
    snapped.setFromDrag({20.9, 15.2});
    EXPECT_EQ(snapped.rect(), at<QRectF>({{5, 8, 16, 7}, {6, 8, 14, 8}}));
}

TEST_P(RectangleTest, ARubberBandIsClippedToTheImage)
{
    // The image is 48 by 32. From (10, 10) to (60, 40) leaves 48 - 10 = 38 by 32 - 10 = 22. From
    // (60, 10) to (40, -20), the band is first put in order as (40, -20, 20, 30) and then cut to
    // (40, 0, 8, 10).
    const struct {
        QPointF anchor;
        QPointF to;
        QRectF rect;
        const char* what;
    } cases[] = {
        {{10, 10}, {20, 15}, {10, 10, 10, 5}, "inside"},
        {{20, 15}, {10, 10}, {10, 10, 10, 5}, "dragged up and left"},
        {{10, 10}, {60, 40}, {10, 10, 38, 22}, "partly outside"},
        {{60, 10}, {40, -20}, {40, 0, 8, 10}, "from outside"},
        {{60, 40}, {70, 50}, leftImage, "wholly outside"},
        {{10, 10}, {10, 10}, {10, 10, 0, 0}, "released on the anchor"},
        {{60, 40}, {60, 40}, leftImage, "released on an anchor outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rectangle band(c.anchor, 0);
        band.setFromDrag(c.to);
        EXPECT_EQ(band.rect(), c.rect);
    }

    Rectangle band(QPointF(10, 10), 0);
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    band.setFromDrag({20, 20});
    band.setFromDrag({70, 5});
    ASSERT_EQ(dirty.count(), 2);
    EXPECT_EQ(dirty.at(1).at(0).value<ImageRectF>(), ImageRectF(10, 5, 38, 15)) << "old and new areas";
    band.setFromDrag({-5, -5});
    // Each drag starts again from the anchor (10, 10), not from the clipped rectangle before it;
    // otherwise the clipping of earlier moves would add up.
    band.setFromDrag({-9, 40});
    EXPECT_EQ(band.rect(), QRectF(0, 10, 10, 22));
    band.setFromDrag({100, -100});
    EXPECT_EQ(band.rect(), QRectF(10, 0, 38, 10));
    // Straight above the anchor the band has height but no width. Unlike a release on the anchor
    // itself, which keeps (10, 10, 0, 0), this counts as having left the image.
    band.setFromDrag({10, -100});
    EXPECT_EQ(band.rect(), leftImage) << "no width: nothing to intersect";
    EXPECT_EQ(dirty.last().at(0).value<ImageRectF>(), ImageRectF(10, 0, 38, 10)) << "the old area is repainted";
    EXPECT_EQ(dirty.last().at(1).value<GmModel::DirtyHint>(), GmModel::DirtyOutline);
}

TEST_P(RectangleTest, HandlesAreTheInteriorThenTheCornersThenTheOutline)
{
    Rectangle rectangle(QPointF(10, 10), 0);
    rectangle.setFromDrag({30, 30});
    setHandleTolerance(rectangle, 2);
    // The rectangle spans (10, 10) to (30, 30). The interior comes first but is shrunk by the
    // tolerance of 2: (12.5, 12.5) is inside, while (11, 11) goes to corner 0 and (20, 11) to the
    // outline. Corners count clockwise from the top left. The outline has index 0 on every side,
    // as it moves the rectangle whole.
    const struct {
        QPointF point;
        int kind;
        int index;
        Qt::CursorShape cursor;
    } cases[] = {
        {{20, 20}, ShapeHandle::Inside, 0, Qt::OpenHandCursor},
        {{12.5, 12.5}, ShapeHandle::Inside, 0, Qt::OpenHandCursor},
        {{11, 11}, ShapeHandle::Vertex, 0, Qt::SizeFDiagCursor},
        {{29, 11}, ShapeHandle::Vertex, 1, Qt::SizeBDiagCursor},
        {{31, 31}, ShapeHandle::Vertex, 2, Qt::SizeFDiagCursor},
        {{9, 29}, ShapeHandle::Vertex, 3, Qt::SizeBDiagCursor},
        {{20, 11}, ShapeHandle::Edge, 0, Qt::OpenHandCursor},
        {{20, 8.5}, ShapeHandle::Edge, 0, Qt::OpenHandCursor},
        {{20, 7.5}, ShapeHandle::None, 0, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        const ShapeHandle handle = rectangle.handleAt(c.point);
        EXPECT_EQ(handle.kind, c.kind);
        EXPECT_EQ(handle.index, c.index);
        EXPECT_EQ(handle.cursor, c.cursor);
    }
}

TEST_P(RectangleTest, ACornerDraggedPastItsOppositeNormalisesWhenTheDragEnds)
{
    Rectangle rectangle(QVariantMap{{"rect_", QRectF(10, 10, 20, 20)}}, 0);
    setHandleTolerance(rectangle, 2);
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    ShapeHandle corner = rectangle.handleAt({10, 10});
    ASSERT_EQ(corner.kind, ShapeHandle::Vertex);
    rectangle.beginHandle(corner, {10, 10});
    rectangle.dragHandle(corner, {40, 40});
    // The opposite corner (30, 30) stays put, so the size turns negative during the drag.
    // Normalising here already would change which corner the handle's index means.
    EXPECT_EQ(rectangle.rect(), QRectF(40, 40, -10, -10));
    EXPECT_EQ(dirty.last().at(0).value<ImageRectF>(), ImageRectF(10, 10, 30, 30));
    EXPECT_EQ(dirty.last().at(1).value<GmModel::DirtyHint>(), GmModel::DirtyHandles);
    EXPECT_TRUE(rectangle.finishHandle(corner, {40, 40}));
    EXPECT_EQ(rectangle.rect(), QRectF(30, 30, 10, 10));

    // Moved whole by its outline, keeping the grab offset; snapped, and not clipped.
    Rectangle snapping(QVariantMap{{"rect_", QRectF(10, 10, 20, 20)}}, 1);
    setHandleTolerance(snapping, 2);
    ShapeHandle edge = snapping.handleAt({20, 10.5});
    ASSERT_EQ(edge.kind, ShapeHandle::Edge);
    snapping.beginHandle(edge, {20, 10.5});
    // The grab is (10, 0.5) from the top left corner, so the pointer puts that corner at (45.2,
    // 10.9). It snaps to (45, 11), or to (46, 10) for divisor 2, and the right side passes the
    // image's edge at 48.
    snapping.dragHandle(edge, {55.2, 11.4});
    EXPECT_EQ(snapping.rect(), at<QRectF>({{45, 11, 20, 20}, {46, 10, 20, 20}}));
    EXPECT_FALSE(Rectangle(QPointF(0, 0), 0).finishHandle(edge, {0, 0})) << "no drag, no change";
}

TEST_P(RectangleTest, SavesItsRectangleAnchorAndSnapAsAMap)
{
    Rectangle saved(QPointF(10, 10), 0);
    saved.setFromDrag({20, 25});
    const QVariantMap map = saved.toVariant().toMap();
    EXPECT_EQ(map.value("rect_"), QVariant(QRectF(10, 10, 10, 15)));
    EXPECT_EQ(map.value("corner1_"), QVariant(QPointF(10, 10)));
    EXPECT_EQ(map.value("snap_"), QVariant(0));
    EXPECT_EQ(map.size(), 3);
    Rectangle loaded(saved.toVariant(), 1);
    // Loading with snap on leaves the stored rectangle alone: its bottom at 25 would have to move
    // for divisor 2.
    EXPECT_EQ(loaded.rect(), saved.rect());
    EXPECT_EQ(loaded.corner1(), saved.corner1());
    EXPECT_EQ(loaded.snap(), 1) << "the owner's choice, not the stored one";
}

TEST_P(RectangleTest, HandlesAreDrawnOnTheCornersAndEdgesInPlaceOfTheOutline)
{
    const DiagonalOutline edges(divisor());
    // handleCorner is 2 right of and 2 above the corner (20, 4), so only a handle square reaches
    // it.
    const QPoint side(4, 12), handleCorner(22, 2);
    const QPoint diagonal = DiagonalOutline::middle();
    // The first row has edges set and still expects the plain outline: a rectangle being created
    // does not show them. Style 0 draws nothing.
    const struct {
        int style;
        bool withEdges;
        QList<QPoint> black;
        QList<QPoint> white;
    } cases[] = {
        {ShapeCreating, true, {side}, {diagonal, handleCorner}},
        {ShapeEdges, true, {diagonal}, {side}},
        {ShapeEdges, false, {side}, {diagonal}},
        {ShapeHandles, false, {side, handleCorner}, {diagonal}},
        {0, false, {}, {side}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        Rectangle rectangle(QVariantMap{{"rect_", QRectF(4, 4, 16, 16)}}, 0);
        rectangle.setEdges(c.withEdges ? edges.session() : nullptr);
        expectPixels(drawnInStyle(rectangle, c.style, 4), c.black, c.white);
    }
}

INSTANTIATE_TEST_SUITE_P(Divisors, RectangleTest, ::testing::Values(1, 2));

} // namespace
