// A shape's mask at the working resolution and the status snapshot that holds it.
#include "support/BoxPatch.h"
#include "support/DocumentFixture.h"

#include <QBrush>
#include <QPen>

#include <memory>

namespace {

// A 48 x 32 picture opened at divisor 2: a 24 x 16 working image.
class ShapeMask : public DocumentFixture {
protected:
    ShapeMask()
    {
        EXPECT_TRUE(openFilled({48, 32}, qRgb(90, 130, 200)));
        model()->setResolution(2);
        EXPECT_TRUE(drain());
        EXPECT_EQ(model()->sourceImage()->workspaceImage().size(), QSize(24, 16));
    }
    static QImage* rasterise(const QRectF& box)
    {
        BoxShape shape(box);
        return shape.rasterise(Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    }
};

TEST_F(ShapeMask, IsDrawnAtTheWorkingResolutionWithAMarginAndClippedToTheImage)
{
    const struct {
        QRectF box; // image pixels
        QRect raster; // working pixels, offset and size
        QPoint inside; // a working pixel the box covers
        const char* what;
    } cases[] = {
        {{10, 4, 6, 4}, {4, 1, 5, 4}, {6, 2}, "halved and grown by one pixel"},
        {{-10, -6, 16, 12}, {0, 0, 4, 4}, {1, 1}, "clipped at the top-left corner"},
        {{40, 24, 20, 20}, {19, 11, 5, 5}, {22, 14}, "clipped at the far corner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QImage> mask(rasterise(c.box));
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->format(), QImage::Format_Indexed8);
        EXPECT_EQ(QRect(mask->offset(), mask->size()), c.raster);
        const QPoint at = c.inside - c.raster.topLeft();
        EXPECT_EQ(mask->pixelIndex(at), 1);
    }
    std::unique_ptr<QImage> first(rasterise({10, 4, 6, 4}));
    EXPECT_EQ(first->pixelIndex(0, 0), 0) << "the margin stays outside";
    EXPECT_EQ(std::unique_ptr<QImage>(rasterise({60, 40, 10, 10})), nullptr) << "beside the working image";
}

TEST_F(ShapeMask, SnapshotHoldsTheMaskWithItsEngineRecordUntilReleasedOrTakenOver)
{
    BoxShape shape({10, 4, 6, 4});
    PixelState* state = shape.pixelState();
    state->init(shape, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    ASSERT_TRUE(state->image());
    EXPECT_GE(state->image()->colorCount(), 9) << "every class index has a colour";
    ASSERT_TRUE(state->descriptor());
    EXPECT_EQ(state->descriptor()->x, 4);
    EXPECT_EQ(state->descriptor()->y, 1);
    EXPECT_EQ(state->descriptor()->data, state->image()->constBits());

    std::unique_ptr<PixelState> taken(shape.takePixelState());
    EXPECT_EQ(taken.get(), state);
    EXPECT_TRUE(taken->image()) << "a command keeps the mask it reads";
    EXPECT_NE(shape.pixelState(), state);
    EXPECT_FALSE(shape.pixelState()->image());

    shape.pixelState()->init(shape, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    shape.dropPixelState();
    EXPECT_FALSE(shape.pixelState()->image());
    EXPECT_FALSE(shape.pixelState()->descriptor());

    BoxShape outside({60, 40, 10, 10});
    outside.pixelState()->init(outside, Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    EXPECT_FALSE(outside.pixelState()->image());
    EXPECT_FALSE(outside.pixelState()->descriptor());
}

} // namespace
