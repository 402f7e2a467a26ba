/*
 * Checks the geometry of a GmZoomWidget: how a requested zoom and the parent's size decide the
 * canvas size and the place of the image, and which pixels a changed image area repaints. The
 * Canvas fixture uses a plain widget as the parent, without a scroll area, so the expected
 * rectangles follow from 500 x 400 by simple arithmetic. Images are opened and closed through the
 * model and reach the canvas from there, while zooms are set on the canvas directly.
 */
#include "support/DocumentFixture.h"
#include "ui/views/GmZoomWidget.h"
#include "tests/ui/views/PaintRecorder.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A canvas in a 500 x 400 stand-in for the scroll area's viewport, on screen.
class Canvas : public DocumentFixture {
protected:
    Canvas()
    {
        viewport.resize(500, 400);
        canvas = new GmZoomWidget(*GmModel::instance());
        // The parent deletes the canvas. It is set before show() because a child added to a
        // visible widget stays hidden until it is shown itself.
        canvas->setParent(&viewport);
        // Hidden widgets get their resize events only when shown.
        viewport.show();
    }

    QWidget viewport;
    GmZoomWidget* canvas;
};

TEST_F(Canvas, TheZoomIsCappedAndARequestOfZeroOrLessKeepsItButStillResizes)
{
    ASSERT_TRUE(openFilled({100, 80}, qRgb(200, 40, 40)));
    canvas->setZoom(14.0, true);
    // A relative request multiplies: 14 x 1.25 would be 17.5, which is cut to 16.
    canvas->setZoom(1.25, false);
    EXPECT_EQ(canvas->zoom(), 16.0);
    canvas->setZoom(20.0, true);
    EXPECT_EQ(canvas->zoom(), 16.0);

    struct Case {
        double factor;
        bool absolute;
    };
    for (const Case c : {Case{0.0, true}, Case{-2.0, true}, Case{0.0, false}, Case{-1.0, false}}) {
        canvas->setZoom(2.0, true);
        viewport.resize(700, 600); // the canvas is now smaller than the viewport
        canvas->setZoom(c.factor, c.absolute);
        EXPECT_EQ(canvas->zoom(), 2.0) << c.factor << c.absolute;
        EXPECT_EQ(canvas->size(), QSize(700, 600)) << c.factor << c.absolute;
        // The 200 x 160 image is centred in the new size: (700 - 200) / 2 = 250 and (600 - 160) /
        // 2 = 220.
        EXPECT_EQ(canvas->imageRect(), QRect(250, 220, 200, 160)) << c.factor << c.absolute;
        viewport.resize(500, 400);
    }
}

TEST_F(Canvas, AnOpenedImageIsFittedToTheViewportAtMostAtTheHighestZoom)
{
    struct Case {
        QSize image;
        double zoom;
        QRect placed;
    };
    // The smaller of the two side ratios decides. For 4000 x 1000 these are 0.125 and 0.4, so the
    // image becomes 500 x 125 and its top (400 - 125) / 2 is cut to 137. The 1 x 1 image would fit
    // at 400 but stops at 16.
    for (const Case& c : {Case{{1, 1}, 16.0, {242, 192, 16, 16}}, Case{{4000, 1000}, 0.125, {0, 137, 500, 125}},
                          Case{{200, 400}, 1.0, {150, 0, 200, 400}}}) {
        ASSERT_TRUE(openFilled(c.image, qRgb(10, 120, 30)));
        EXPECT_DOUBLE_EQ(canvas->zoom(), c.zoom) << c.image.width();
        EXPECT_EQ(canvas->imageRect(), c.placed) << c.image.width();
        EXPECT_EQ(canvas->size(), QSize(500, 400)) << c.image.width();
        model()->closeImage();
        ASSERT_TRUE(drain());
    }
}

TEST_F(Canvas, TheZoomedImageIsTruncatedAndCentredWhereTheCanvasIsLarger)
{
    ASSERT_TRUE(openFilled({1001, 300}, qRgb(0, 0, 255)));
    canvas->setZoom(0.333, true);
    // 300 x 0.333 is 99.9, so the height of 99 shows that sizes are cut and not rounded.
    EXPECT_EQ(canvas->zoomedImageSize(), QSize(333, 99));
    EXPECT_EQ(canvas->imageRect(), QRect(83, 150, 333, 99));
    EXPECT_EQ(canvas->size(), QSize(500, 400));

    // Wider than the viewport, lower than it: centred vertically only.
    canvas->setZoom(1.0, true);
    EXPECT_EQ(canvas->size(), QSize(1001, 400));
    EXPECT_EQ(canvas->imageRect(), QRect(0, 50, 1001, 300));

    // The transform round trip goes through the image's origin.
    EXPECT_EQ(canvas->toCanvasPoint(ImagePointF(10.5, 2)), QPointF(10.5, 52));
    canvas->setZoom(0.5, true);
    EXPECT_EQ(canvas->toImagePoint(QPointF(canvas->imageRect().topLeft()) + QPointF(5, 5)), ImagePointF(10, 10));
}

TEST_F(Canvas, WithoutAnImageTheCanvasTakesTheViewportsSize)
{
    canvas->setZoom(3.0, true);
    EXPECT_TRUE(canvas->imageRect().isNull());
    EXPECT_EQ(canvas->zoomedImageSize(), QSize(0, 0));
    EXPECT_EQ(canvas->size(), QSize(500, 400));

    // An image closed: the zoom follows the viewport's smaller side, at most the highest.
    ASSERT_TRUE(openFilled({30, 30}, qRgb(9, 9, 9)));
    model()->closeImage();
    ASSERT_TRUE(drain());
    EXPECT_EQ(canvas->zoom(), 16.0);
    EXPECT_TRUE(canvas->imageRect().isNull());
}

TEST_F(Canvas, ADirtyImageAreaRepaintsItsCanvasPixelsWidenedByTheHintsMargin)
{
    ASSERT_TRUE(openFilled({100, 80}, qRgb(200, 200, 0)));
    canvas->setZoom(2.0, true); // the image at (150, 120)
    // Paint events arrive only once the window is exposed, and the recorder depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    PaintRecorder recorder(canvas);

    struct Case {
        GmModel::DirtyHint hint;
        QRect repainted;
    };
    // The area from 10.2 to 10.7 becomes 170.4 to 171.4 across, touching pixels 170 and 171. The
    // outline hint adds 2 pixels on each side, the handles hint 5 before and 4 after.
    for (const Case& c : {Case{GmModel::DirtyExact, {170, 140, 2, 2}}, Case{GmModel::DirtyOutline, {168, 138, 6, 6}},
                          Case{GmModel::DirtyHandles, {165, 135, 11, 11}}}) {
        recorder.settle();
        emit model()->rectDirty(ImageRectF(10.2, 10.2, 0.5, 0.5), c.hint);
        EXPECT_EQ(recorder.collect(), QRegion(c.repainted)) << c.hint;
    }
}

} // namespace
