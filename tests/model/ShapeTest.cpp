// A shape's mask at the working resolution and the status snapshot that holds it.
#include "support/BoxPatch.h"
#include "SmallDocument.h"

#include "model/Polygon.h"
#include "model/Rectangle.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

class ShapeRaster : public SmallDocument {
protected:
    using SmallDocument::rasterise;
    // This overload would hide the one of the base class, hence the using declaration above. The
    // caller owns the returned image, which is null when the shape misses the working image.
    static QImage* rasterise(const QRectF& box)
    {
        BoxShape shape(box);
        return rasterise(shape);
    }
};

// The box is divided by the divisor, grown by one pixel on each side, then cut to the working
// image. {10, 4, 6, 4} at divisor 2 becomes {5, 2, 3, 2} and then {4, 1, 5, 4}. {40, 24, 20, 20}
// at divisor 1 starts at (39, 23) and is cut at (48, 32), which leaves 9 x 9.
TEST_P(ShapeRaster, IsDrawnAtTheWorkingResolutionWithAMarginAndClippedToTheImage)
{
    const struct {
        QRectF box;        // image pixels
        QRect raster[2];   // working pixels, offset and size, at divisors 1 and 2
        QPoint inside[2];  // a working pixel the box covers
        const char* what;
    } cases[] = {
        {{10, 4, 6, 4}, {{9, 3, 8, 6}, {4, 1, 5, 4}}, {{12, 5}, {6, 2}}, "grown by one pixel"},
        {{-10, -6, 16, 12}, {{0, 0, 7, 7}, {0, 0, 4, 4}}, {{1, 1}, {1, 1}}, "clipped at the top-left corner"},
        {{40, 24, 20, 20}, {{39, 23, 9, 9}, {19, 11, 5, 5}}, {{45, 30}, {22, 14}}, "clipped at the far corner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QImage> mask(rasterise(c.box));
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->format(), QImage::Format_Indexed8);
        EXPECT_EQ(QRect(mask->offset(), mask->size()), at(c.raster));
        // The mask has its own origin, so its offset is taken away first: (12, 5) less (9, 3)
        // reads mask pixel (3, 2).
        EXPECT_EQ(mask->pixelIndex(at(c.inside) - at(c.raster).topLeft()), 1);
    }
    std::unique_ptr<QImage> first(rasterise({10, 4, 6, 4}));
    EXPECT_EQ(first->pixelIndex(0, 0), 0) << "the margin stays outside";
    EXPECT_EQ(std::unique_ptr<QImage>(rasterise({60, 40, 10, 10})), nullptr) << "beside the working image";
}

TEST_P(ShapeRaster, ShapesReadFromBrokenProjectsNeverGiveAMaskOutsideTheWorkingImage)
{
    // Scaling or growing such coordinates leaves the range of int, so the bounds have to be cut to
    // the image before they become whole pixels.
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    tw::Polygon vast(QVariantMap{{"qpoly_", QVariant::fromValue(QPolygonF({{-huge, -huge}, {huge, -huge}, {huge, huge},
                                                                          {-huge, huge}}))},
                                 {"openness_", 1}});
    std::unique_ptr<QImage> mask(rasterise(vast));
    if (mask) { // whether the painter fills so vast a polygon is its own affair; the mask fits
        EXPECT_TRUE(model()->sourceImage()->workspaceImage().rect().contains(QRect(mask->offset(), mask->size())));
    }

    // Comparisons with NaN are false, so a plain range check can let it through; the expected
    // answer is no mask.
    Rectangle broken(QVariantMap{{"rect_", QRectF(nan, 0, 10, 10)}}, 1);
    EXPECT_EQ(std::unique_ptr<QImage>(rasterise(broken)), nullptr);
}

TEST(ShapeHandleRadius, OnlyAPositiveHandleSizeSetsIt)
{
    tw::Polygon polygon(QPointF(1, 1), tw::Polygon::Closed);
    Rectangle rectangle(QPointF(1, 1), 0);
    // Radius is half the handle size, so drawing with 6 gives 3. Sizes 0 and -4 must not overwrite
    // it, or hit testing would lose its tolerance after a mask is drawn.
    for (Shape* shape : std::initializer_list<Shape*>{&polygon, &rectangle}) {
        QImage canvas(8, 8, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        EXPECT_EQ(shape->handleRadius(), 0);
        shape->draw(&painter, canvas.rect(), ShapePlain, 6);
        EXPECT_EQ(shape->handleRadius(), 3);
        shape->draw(&painter, canvas.rect(), ShapeMask, 0);
        shape->draw(&painter, canvas.rect(), ShapePlain, -4);
        EXPECT_EQ(shape->handleRadius(), 3) << "rasterising and odd sizes leave it";
    }
}

TEST_P(ShapeRaster, SnapshotHoldsTheMaskWithItsEngineRecordUntilReleasedOrTakenOver)
{
    BoxShape shape({10, 4, 6, 4});
    PixelState* state = shape.pixelState();
    state->init(shape, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    ASSERT_TRUE(state->image());
    EXPECT_GE(state->image()->colorCount(), 9) << "every class index has a colour";
    ASSERT_TRUE(state->descriptor());
    // The record places the mask in the working image: its x and y are the raster offset of the
    // same box in the first test.
    EXPECT_EQ(state->descriptor()->x, at({9, 4}));
    EXPECT_EQ(state->descriptor()->y, at({3, 1}));
    // The record points into the image's own pixels without a copy, so the image must live as long
    // as the engine reads the record.
    EXPECT_EQ(state->descriptor()->data, state->image()->constBits());

    // Ownership passes to the caller with image and record intact, and the shape goes on with a
    // new, empty state. It can be drawn again while a command still reads the old mask.
    std::unique_ptr<PixelState> taken(shape.takePixelState());
    EXPECT_EQ(taken.get(), state);
    EXPECT_TRUE(taken->image()) << "a command keeps the mask it reads";
    EXPECT_NE(shape.pixelState(), state);
    EXPECT_FALSE(shape.pixelState()->image());

    shape.pixelState()->init(shape, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    // Dropping empties the snapshot, but pixelState() can still be called and gives a state
    // without image or record.
    shape.dropPixelState();
    EXPECT_FALSE(shape.pixelState()->image());
    EXPECT_FALSE(shape.pixelState()->descriptor());

    BoxShape outside({60, 40, 10, 10});
    outside.pixelState()->init(outside, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    EXPECT_FALSE(outside.pixelState()->image());
    EXPECT_FALSE(outside.pixelState()->descriptor());
}

// Runs each ShapeRaster test at both divisors; the handle radius test needs no document and runs
// once.
INSTANTIATE_TEST_SUITE_P(Divisors, ShapeRaster, ::testing::Values(1, 2));

} // namespace
