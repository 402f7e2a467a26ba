// A brushed patch shows and hits the engine's edges found inside it.
#include "SmallDocument.h"
#include "Strokes.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace {

// The parameter is the divisor between image and working pixels. At 2 the 48 x 32 image has a 24 x
// 16 working image.
class BrushingEdges : public SmallDocument {};

TEST_P(BrushingEdges, AreDrawnInPlaceOfThePaintAndHitBeforeItsInterior)
{
    // Painted over working pixels 10..30 x 8..24, with an outline traced inside.
    std::unique_ptr<GmBrushing> stroke(strokeWhere(
        [](int x, int y) { return x >= 10 / divisor() && x < 30 / divisor() && y >= 8 / divisor() && y < 24 / divisor(); },
        Qt::transparent));
    Brushing& brushing = stroke->brushing();
    const float r = float(divisor());
    // Outlines are in working pixels, so image x 12 becomes 6 at divisor 2. The outline points
    // into this vector, which must keep its storage while the session is in use.
    std::vector<float> square{12 / r, 10 / r, 28 / r, 10 / r, 28 / r, 22 / r, 12 / r, 22 / r};
    LmOutline outline{square.data(), 4, 0};
    LmSession session{};
    session.outlines = &outline;
    session.outlineCount = 1;
    brushing.setEdges(&session);
    // Back in image coordinates: the outline's 28 - 12 by 22 - 10, not the larger painted area of
    // 20 x 16.
    EXPECT_EQ(brushing.boundingRect(), QRectF(12, 10, 16, 12));

    QImage canvas(48, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setPen(QPen(Qt::black, 0));
        brushing.draw(&painter, canvas.rect(), ShapePlain, 2);
    }
    EXPECT_EQ(canvas.pixel(20, 10), qRgb(0, 0, 0)) << "the outline";
    EXPECT_EQ(canvas.pixel(20, 16), qRgb(255, 255, 255)) << "not the paint";

    // Half a pixel below the top edge at y = 10 still hits the edge; (20, 16) is 6 away from the
    // nearest one.
    const ShapeHandle onEdge = brushing.handleAt({20, 10.5});
    EXPECT_EQ(onEdge.kind, ShapeHandle::Edge);
    EXPECT_EQ(onEdge.cursor, Qt::ArrowCursor);
    EXPECT_EQ(brushing.handleAt({20, 16}).kind, ShapeHandle::Inside);
    const ShapeHandle beside = brushing.handleAt({40, 28});
    EXPECT_EQ(beside.kind, ShapeHandle::None);
    EXPECT_EQ(beside.cursor, Qt::BlankCursor);
}

INSTANTIATE_TEST_SUITE_P(Divisors, BrushingEdges, ::testing::Values(1, 2));

} // namespace
