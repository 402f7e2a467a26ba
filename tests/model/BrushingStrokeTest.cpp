// Painting a brush stroke into its working-resolution mask, and its project form.
#include "ScriptedWindow.h"
#include "SmallDocument.h"

#include "support/SessionLogCapture.h"

#include "model/Brushing.h"

#include <QPainter>
#include <QDataStream>
#include <QSignalSpy>

#include <cmath>

namespace {

// Brush strokes at both divisors, with the brush size the test sets.
class BrushingStroke : public SmallDocument {
protected:
    // Six pixels is the usual size, 3 to each side of the centre; tests that need another size set
    // it before the stroke begins.
    BrushingStroke() { window.brush = 6; }

    // The working pixel (x, y) is painted.
    static bool painted(const Brushing& stroke, int x, int y)
    {
        // In the one-bit format the pixel index is the bit itself, and 1 means painted.
        return stroke.toImage().convertToFormat(QImage::Format_Mono).pixelIndex(x, y) == 1;
    }
    static int paintedCount(const Brushing& stroke)
    {
        const QImage mask = stroke.toImage().convertToFormat(QImage::Format_Mono);
        int count = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                count += mask.pixelIndex(x, y) == 1;
        return count;
    }
    // The image point over working pixel centre (x, y).
    static ImagePointF over(double x, double y) { return ImagePointF(x * divisor(), y * divisor()); }
    // Takes the rectangle from each recorded rectDirty signal. They are in image coordinates, so
    // expected working areas go through GmModel::toImageRect first.
    QList<QRectF> dirtyAreas() const
    {
        QList<QRectF> areas;
        for (const QList<QVariant>& call : *dirty)
            areas.append(call.at(0).value<ImageRectF>());
        return areas;
    }

    ScriptedWindow window;
    // The spy listens from the fixture's construction on; tests that measure a later step clear it
    // first.
    std::unique_ptr<QSignalSpy> dirty = std::make_unique<QSignalSpy>(model(), &GmModel::rectDirty);
};

TEST_P(BrushingStroke, ADabWhollyOutsideTheMaskPaintsAndAnnouncesNothing)
{
    Brushing stroke{QColor(Qt::red)};
    // The line runs from x = -10 to x = -12, and the brush reaches 3 pixels to the side, so
    // nothing gets past x = -7.
    stroke.beginAt(over(-10, -10));
    stroke.lineTo(over(-12, 40));
    EXPECT_TRUE(stroke.boundingReducedRect().isNull());
    EXPECT_EQ(paintedCount(stroke), 0);
    EXPECT_TRUE(dirty->isEmpty());
}

TEST_P(BrushingStroke, ADabAtTheBorderIsClippedToTheMask)
{
    window.brush = 10;
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(ImagePointF(1, 1));
    // The square around (1, 1) / r reaches 4 to 4.5 pixels beyond the corner; what is left of
    // it, snapped outward, is 6 x 6 at both divisors.
    EXPECT_EQ(stroke.boundingReducedRect(), QRectF(0, 0, 6, 6));
    ASSERT_EQ(dirty->count(), 1);
    EXPECT_EQ(dirtyAreas().at(0), GmModel::toImageRect(QRectF(0, 0, 6, 6)));
    EXPECT_TRUE(painted(stroke, 0, 0));
}

TEST_P(BrushingStroke, AClickWithoutAMoveLeavesOneDisc)
{
    window.brush = 9;
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(12, 8));
    // A line to the same point has no length; it must add nothing to the disc.
    stroke.lineTo(over(12, 8));
    const QRectF dab(7, 3, 10, 10); // 12 - 4.5 floored, to 12 + 4.5 ceiled
    EXPECT_EQ(stroke.boundingReducedRect(), dab);
    EXPECT_TRUE(painted(stroke, 12, 8) && painted(stroke, 11, 7)) << "the centre";
    EXPECT_TRUE(painted(stroke, 8, 8) && painted(stroke, 15, 8)) << "across the diameter";
    EXPECT_FALSE(painted(stroke, 7, 3) || painted(stroke, 16, 12) || painted(stroke, 7, 12)) << "not the corners";
    const int count = paintedCount(stroke);
    // A disc of diameter 9 covers about 64 pixels. The bounds of 48.6 and 81 allow for rounding at
    // the rim, but not for a few stray pixels or a filled 10 x 10 square.
    EXPECT_GT(count, 0.6 * 81);
    EXPECT_LE(count, 81) << "nothing outside the dab";
    for (const QRectF& area : dirtyAreas())
        EXPECT_TRUE(GmModel::toImageRect(dab).contains(area));
}

TEST_P(BrushingStroke, ASegmentAnnouncesItsEndDabsAndGrowsThePaintedArea)
{
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(6, 6));
    // Drops the announcement of the first dab, so the count below belongs to lineTo alone.
    dirty->clear();
    stroke.lineTo(over(18, 10));
    ASSERT_EQ(dirty->count(), 1);
    // The union of the two end dabs: from 6 - 3 = 3 to 18 + 3 = 21 across, and from 3 to 10 + 3 =
    // 13 down, which is 18 x 10.
    EXPECT_EQ(dirtyAreas().at(0), GmModel::toImageRect(QRectF(3, 3, 18, 10)));
    EXPECT_EQ(stroke.boundingReducedRect(), QRectF(3, 3, 18, 10));
    EXPECT_TRUE(painted(stroke, 12, 8)) << "along the line";
    // One move and one line.
    EXPECT_EQ(stroke.path().elementCount(), 2);
}

TEST_P(BrushingStroke, ShiftMovesNeverChangeTheMaskAndTheStraightLineEntersAtTheRelease)
{
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(2, 2));
    stroke.lineTo(over(5, 2));
    // The state before the previews, to show that previews leave the mask and the painted area
    // alone.
    const QImage before = stroke.toImage();
    const QRectF area = stroke.boundingReducedRect();
    dirty->clear();
    stroke.previewLineTo(over(5, 14));
    stroke.previewLineTo(over(20, 14));
    EXPECT_EQ(stroke.toImage(), before);
    EXPECT_EQ(stroke.boundingReducedRect(), area);
    EXPECT_EQ(dirty->count(), 2) << "the preview is repainted";
    // The preview's points stay out of the path as well; otherwise the release would draw through
    // them.
    EXPECT_EQ(stroke.path().elementCount(), 2);

    stroke.lineTo(over(20, 14)); // the release
    // The line goes from (5, 2), the last painted point, to (20, 14). At x = 12 it is at y = 2 + 7
    // * 0.8 = 7.6, so pixel (12, 8) lies under the brush.
    EXPECT_TRUE(painted(stroke, 12, 8)) << "on the straight line from the last painted point";
    EXPECT_FALSE(painted(stroke, 5, 13)) << "not where the first preview ended";
    // The dabs reach from 2 - 3, clipped to 0, to 20 + 3 = 23 and 14 + 3 = 17. At divisor 2 the
    // mask is 16 high, so the intersection, 23 x 16, holds for both divisors.
    EXPECT_TRUE(stroke.boundingReducedRect().contains(QRectF(0, 0, 23, 17) & QRectF(0, 0, 24, 16)));
}

TEST_P(BrushingStroke, ClearAnnouncesOnlyAPaintedStroke)
{
    Brushing stroke{QColor(Qt::red)};
    stroke.clear();
    EXPECT_TRUE(dirty->isEmpty()) << "untouched";
    stroke.beginAt(over(10, 10));
    dirty->clear();
    stroke.clear();
    ASSERT_EQ(dirty->count(), 1);
    // The area announced is the one painted before the clearing: 10 - 3 = 7, and 6 wide. It has to
    // be taken before the stroke's rectangle is reset to null.
    EXPECT_EQ(dirtyAreas().at(0), GmModel::toImageRect(QRectF(7, 7, 6, 6)));
    EXPECT_TRUE(stroke.boundingReducedRect().isNull());
    EXPECT_EQ(paintedCount(stroke), 0);
}

TEST_P(BrushingStroke, ContainsOnlyPaintedPixelsInsideTheMask)
{
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(10, 10));
    EXPECT_TRUE(stroke.contains(over(10, 10)));
    EXPECT_FALSE(stroke.contains(over(20, 10)));
    // Converting 1e300 or NaN to int is undefined behaviour in C++, so the point has to be tested
    // against the mask's bounds before it becomes a pixel position.
    for (const QPointF outside : {QPointF(-1, -1), QPointF(1000, 5), QPointF(-1e300, 1e300), QPointF(NAN, 3)})
        EXPECT_FALSE(stroke.contains(outside)) << outside.x() << ", " << outside.y();
}

TEST_P(BrushingStroke, RasterisesIntoTheWorkingImageNeverNull)
{
    Brushing empty{QColor(Qt::red)};
    // The caller owns the image that rasterise returns.
    std::unique_ptr<QImage> none(empty.rasterise(QPen(), QBrush()));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isNull());
    EXPECT_EQ(none->offset(), QPoint(0, 0));
    // The rectangle (0, 0, 0, 0) grown by one on each side is (-1, -1, 2, 2), and the mask leaves
    // one pixel of it.
    EXPECT_EQ(none->size(), QSize(1, 1)) << "the null area grown by one pixel, clipped";

    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(10, 10));
    std::unique_ptr<QImage> mask(stroke.rasterise(QPen(), QBrush()));
    EXPECT_EQ(mask->format(), QImage::Format_Indexed8);
    // The dab covers 7 to 13; one pixel more on each side gives 6 to 14, so the size is 8 x 8 and
    // the offset 6.
    EXPECT_EQ(QRect(mask->offset(), mask->size()), QRect(6, 6, 8, 8));
    // Positions are relative to the offset: (4, 4) is the working pixel (10, 10), the dab's
    // centre, and (0, 0) lies in the empty margin.
    EXPECT_EQ(mask->pixelIndex(4, 4), 1);
    EXPECT_EQ(mask->pixelIndex(0, 0), 0);
}

TEST_P(BrushingStroke, TheProjectFormRoundTripsThroughAStream)
{
    Brushing stroke(QColor(10, 20, 30, 40));
    stroke.beginAt(over(10, 10));
    stroke.lineTo(over(30, 20));
    const QVariantMap map = stroke.toVariant().toMap();
    // The map sorts its keys, and capitals come before small letters. These names and types are
    // the project format, so renaming one would break reading stored strokes.
    EXPECT_EQ(map.keys(), QStringList({"Bitmap", "boundingReducedRect_", "color_", "path_"}));
    EXPECT_EQ(map.value("Bitmap").metaType(), QMetaType::fromType<QBitmap>());
    EXPECT_EQ(map.value("path_").metaType().name(), QByteArray("QPainterPath"));

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The map goes through bytes and not just through a QVariant, which shows that the bitmap
        // and the path can be streamed and read back.
        out << QVariant(map);
    }
    QVariant read;
    QDataStream in(bytes);
    in >> read;
    ASSERT_EQ(in.status(), QDataStream::Ok);

    const Brushing back(read);
    EXPECT_EQ(back.toImage(), stroke.toImage());
    EXPECT_EQ(back.boundingReducedRect(), stroke.boundingReducedRect());
    EXPECT_EQ(back.path(), stroke.path());
    EXPECT_EQ(back.colour(), QColor(10, 20, 30, 40));
}

TEST_P(BrushingStroke, ACopyHasThePaintButNoEdgesAndASnapshotOfItsOwn)
{
    Brushing stroke{QColor(Qt::red)};
    stroke.beginAt(over(10, 10));
    const Brushing copy(stroke);
    EXPECT_EQ(copy.toImage(), stroke.toImage());
    EXPECT_EQ(copy.boundingReducedRect(), stroke.boundingReducedRect());
    EXPECT_EQ(copy.colour(), stroke.colour());
    EXPECT_TRUE(copy.edges().list.isEmpty());
    // The two strokes must not answer with one shared snapshot.
    EXPECT_NE(copy.pixelState(), stroke.pixelState());
}

// Crafted or stale project entries: a mask of another size, an area far outside it, entries
// of the wrong types. Run under AddressSanitizer, nothing may be read outside the images.
TEST_P(BrushingStroke, DamagedProjectFormsLoadWithinTheWorkingImage)
{
    const QSize working = QSize(48, 32) / divisor();
    // Ten by ten matches neither working size, 48 x 32 or 24 x 16.
    QBitmap small(10, 10);
    small.fill(Qt::color1);
    QBitmap right(working);
    right.fill(Qt::color1);
    // Starts before the mask's corner and ends far beyond it, so it needs clipping on all four
    // sides.
    const QRectF huge(-5, -5, 1e6, 1e6);

    struct Case {
        const char* what;
        QVariantMap map;
        QRectF area;
        bool logged; // a mask that was dropped
    };
    // A mask that does not fit is dropped and logged, and the area goes with it, whatever its
    // entry says. With a mask that fits, an oversized area is clipped to the working image, while
    // a non-finite one becomes null without a log line. Entries of the wrong type also leave the
    // stroke empty.
    const Case cases[] = {
        {"a 10 x 10 mask", {{"Bitmap", QVariant::fromValue(small)}, {"boundingReducedRect_", huge}}, QRectF(), true},
        {"wrong types",
         {{"Bitmap", 42}, {"path_", QStringList{"x"}}, {"boundingReducedRect_", "big"}, {"color_", QPointF(1, 2)}},
         QRectF(), true},
        {"an area beyond the mask",
         {{"Bitmap", QVariant::fromValue(right)}, {"boundingReducedRect_", huge}},
         QRectF(QPointF(0, 0), QSizeF(working)), false},
        {"a non-finite area",
         {{"Bitmap", QVariant::fromValue(right)}, {"boundingReducedRect_", QRectF(NAN, 0, INFINITY, 3)}},
         QRectF(), false},
        {"no map", {}, QRectF(), false},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from one does not count for the next.
        SessionLogCapture log;
        Brushing stroke{QVariant(c.map)};
        EXPECT_EQ(stroke.size(), working) << c.what;
        EXPECT_EQ(stroke.boundingReducedRect(), c.area) << c.what;
        std::unique_ptr<QImage> mask(stroke.rasterise(QPen(), QBrush()));
        ASSERT_TRUE(mask) << c.what;
        // Holds for the null areas too, since rasterise then gives a single pixel inside the
        // working image.
        EXPECT_TRUE(QRect(QPoint(0, 0), working).contains(QRect(mask->offset(), mask->size()))) << c.what;
        EXPECT_TRUE(stroke.path().isEmpty()) << c.what;
        EXPECT_EQ(log.text().contains("does not fit"), c.logged) << c.what;
        QImage canvas(48, 32, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        // What is drawn does not matter here: the call makes the drawing code run with a clip far
        // larger than the canvas.
        stroke.draw(&painter, QRectF(-1e6, -1e6, 2e6, 2e6), ShapeMask, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Divisors, BrushingStroke, ::testing::Values(1, 2));

} // namespace
