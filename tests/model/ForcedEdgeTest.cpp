// Forced edges marked in the engine's statuses, re-marked when one goes or changes shape, and
// handed to the cut-out in working-image pixels.
#include "support/CommandLog.h"
#include "support/DocumentFixture.h"

#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/Shape.h"

#include <QAction>

namespace {

// A 64 x 48 picture of one colour at divisor 1.
class ForcedEdges : public DocumentFixture {
protected:
    // The whole picture is one colour, so it has no edges of its own and the marks asked about
    // come from the forced edges alone.
    ForcedEdges() { EXPECT_TRUE(openFilled({64, 48}, qRgb(90, 130, 200))); }

    // A horizontal edge through the middle of working row `row`, listed and marked.
    ForcedEdge* markedRow(int row)
    {
        auto* edge = new ForcedEdge(QPointF(4.5, row + 0.5), 3);
        edge->polygon().addVertex(QPointF(58.5, row + 0.5));
        model()->addForcedEdge(edge);
        edge->beginInEngine();
        // The marking travels through the command queue, so the queue is emptied here and a caller
        // can read the statuses straight away.
        EXPECT_TRUE(drain());
        return edge;
    }
    // A status is a set of bits. Only the forced-edge bit is tested, so other bits at the same
    // pixel do not disturb the answer.
    static bool markedAt(int x, int y)
    {
        return GmModel::instance()->statusArray()->statusAt({x, y}) & LmStatusForcedEdge;
    }
};

TEST_F(ForcedEdges, DeletingTheActiveEdgeClearsAllMarksAndMarksTheOthersAgainInOrder)
{
    markedRow(10);
    ForcedEdge* middle = markedRow(20);
    markedRow(30);
    ASSERT_TRUE(markedAt(30, 20));
    // The delete slot works on the active edge and takes no argument, so the middle edge has to be
    // activated first.
    middle->activate();
    // The log begins after the three markings have drained, so it holds only what the deletion
    // submits.
    CommandLog log(*thread);

    model()->deleteActiveForcedEdgeSlot();
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);
    EXPECT_FALSE(model()->deleteForcedEdgeAction()->isEnabled());
    ASSERT_TRUE(drain());
    // One select takes every mark away, then one select for each remaining edge puts its marks
    // back: three edges less the deleted one leave two.
    EXPECT_EQ(log.entries, (QStringList{"Select 16>1", "Select 1>16", "Select 1>16"}));
    EXPECT_TRUE(markedAt(30, 10));
    EXPECT_FALSE(markedAt(30, 20));
    EXPECT_TRUE(markedAt(30, 30));
    EXPECT_EQ(model()->forcedEdges().size(), 2);
}

TEST_F(ForcedEdges, AReshapedEdgeIsMarkedAgainOnceWhenTheSelectToolIsPutAway)
{
    ForcedEdge* edge = markedRow(10);
    CommandLog log(*thread);
    // The far end moves from (58.5, 10.5) to (58.5, 40.5), while the statuses keep the marks of
    // the old line until the edges are applied again.
    edge->polygon().moveRubberBandVertex(QPointF(58.5, 40.5));
    edge->shapeEdited();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty()) << "nothing reaches the engine while the vertex moves";
    EXPECT_TRUE(markedAt(50, 10));

    ForcedEdge::reapplyAllIfEdited();
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries, (QStringList{"Select 16>1", "Select 1>16"}));
    EXPECT_FALSE(markedAt(50, 10)) << "the old line is gone";
    // The middle of the new line is ((4.5 + 58.5) / 2, (10.5 + 40.5) / 2) = (31.5, 25.5), which
    // lies in pixel (31, 25).
    EXPECT_TRUE(markedAt(31, 25)) << "the new one runs from (4, 10) to (58, 40)";
    log.entries.clear();
    // The first call used up the note that an edge was edited, so a second one without a new edit
    // must submit nothing.
    ForcedEdge::reapplyAllIfEdited();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(ForcedEdges, AWidthChangeSubmitsNothingAndTheRecordCarriesIt)
{
    ForcedEdge* edge = markedRow(10);
    CommandLog log(*thread);
    edge->setWidth(7);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty());
    // The width reaches the engine through this record and not through the statuses, which is why
    // setWidth() needs no command.
    const LmForcedEdge* record = edge->engineEdge();
    EXPECT_EQ(record->width, 7.0f);
    ASSERT_EQ(record->count, 2);
    // The points are stored as x, y pairs, so two vertices take four floats.
    EXPECT_EQ(std::vector<float>(record->points, record->points + 4), (std::vector<float>{4.5f, 10.5f, 58.5f, 10.5f}));
}

TEST_F(ForcedEdges, TheProjectFormRoundTripsAndAStoredWidthIsHeldToItsRange)
{
    ForcedEdge edge(QPointF(3, 4), 5);
    edge.polygon().addVertex(QPointF(30, 14.25));
    const QVariantMap stored = edge.toVariant().toMap();
    // A QVariantMap keeps its keys sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(stored.keys(), (QStringList{"poly_", "type", "width_"}));
    EXPECT_EQ(stored.value("type"), 3);
    EXPECT_EQ(stored.value("width_"), 5);
    std::unique_ptr<ArrowTarget> read(ArrowTarget::fromVariant(stored));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->asForcedEdge(), nullptr);
    EXPECT_EQ(read->asForcedEdge()->polygon().qpoly(), edge.polygon().qpoly());
    EXPECT_EQ(read->asForcedEdge()->polygon().openness(), tw::Polygon::Open);
    EXPECT_EQ(read->toVariant(), edge.toVariant());

    // The width is held to 0 to 16: -4 becomes 0 and 400 becomes 16, while a missing entry or a
    // text that is no number reads as 0.
    const struct {
        QVariant width;
        int expected;
    } widths[] = {{QVariant(), 0}, {"wide", 0}, {-4, 0}, {9, 9}, {16, 16}, {400, 16}};
    for (const auto& w : widths) {
        QVariantMap form = stored;
        // An invalid QVariant stands for a form without the entry, so the key is removed instead
        // of stored with an empty value.
        if (w.width.isValid())
            form.insert("width_", w.width);
        else
            form.remove("width_");
        std::unique_ptr<ArrowTarget> made(ArrowTarget::fromVariant(form));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->asForcedEdge()->width(), w.expected) << w.width.toString().toStdString();
    }
}

// At divisor 4 the 64 x 48 picture has a 16 x 12 working image.
TEST_F(ForcedEdges, AtDivisorFourTheRecordAndTheRasterAreInWorkingPixels)
{
    model()->setResolution(4);
    ASSERT_TRUE(drain());
    ASSERT_EQ(model()->resolution(), 4);
    // This edge is never listed in the model; only its conversion is looked at. Dividing by 4
    // turns (10, 6) into (2.5, 1.5) and x = 50 into 12.5.
    ForcedEdge edge(QPointF(10, 6), 3);
    edge.polygon().addVertex(QPointF(50, 6));
    const LmForcedEdge* record = edge.engineEdge();
    ASSERT_EQ(record->count, 2);
    EXPECT_EQ(record->points[0], 2.5f);
    EXPECT_EQ(record->points[1], 1.5f);
    EXPECT_EQ(record->points[2], 12.5f);

    const QImage* raster = edge.maskImage();
    ASSERT_NE(raster, nullptr);
    // Every column along the line's length has exactly one set pixel, in working row 1.
    for (int x = 4; x <= 11; ++x) {
        // The columns 4 to 11 lie well within the ends at 2.5 and 12.5, so how the raster treats
        // the end pixels does not matter here.
        int set = 0;
        for (int y = 0; y < raster->height(); ++y) {
            // The raster has its own origin, placed in the working image by offset(). Subtracting
            // it turns a working column into a raster column, and adding it below turns the row
            // back.
            if (raster->pixelIndex(x - raster->offset().x(), y) != 0) {
                ++set;
                EXPECT_EQ(y + raster->offset().y(), 1) << x;
            }
        }
        EXPECT_EQ(set, 1) << x;
    }
    // The shape gives up its image here, so raster is not read after this line.
    edge.releaseMaskImage();
    EXPECT_EQ(edge.shape()->pixelState()->image(), nullptr);
}

} // namespace
