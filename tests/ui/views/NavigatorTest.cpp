/*
 * Checks the navigator window, whose slider and percent box stand for one zoom, and the navigator
 * thumbnail with its box for the displayed area. Changes by the user must go out as zoom or move
 * requests, while reports coming in through setRectSlot() must update the controls without a new
 * request. The window tests count signals to prove this. The thumbnail tests place a known image
 * in the shared model, send mouse events or new boxes and compare image coordinates and repainted
 * areas.
 */
#include "support/ModelTestSupport.h"
#include "ui/views/Navigator.h"
#include "ui/views/NavigatorWindow.h"
#include "ui/views/Slider.h"

#include <QDoubleSpinBox>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

class NavigatorWindowTest : public ModelTest {
protected:
    NavigatorWindowTest()
        : window(*GmModel::instance(), nullptr, nullptr, QString())
    {
    }

    QDoubleSpinBox* box() const { return window.percentBox(); }
    QSlider* slider() const { return window.zoomSlider()->slider(); }

    NavigatorWindow window;
};

// The expected percentages follow 100 * 16^(position / 25). Position 6 gives 100 * 16^0.24 =
// 194.53, and the ends give 100 / 16 = 6.25 and 100 * 16 = 1600.
TEST_F(NavigatorWindowTest, SliderAndBoxFollowTheLogarithmicLawAndAskForTheZoom)
{
    EXPECT_EQ(box()->value(), 100);
    EXPECT_EQ(slider()->value(), 0);
    EXPECT_EQ(box()->minimum(), 6.25);
    EXPECT_EQ(box()->maximum(), 1600);
    EXPECT_EQ(box()->suffix(), "%");

    QSignalSpy zooms(&window, &NavigatorWindow::requestZoomTo);
    QSignalSpy positions(&window, &NavigatorWindow::zoomSliderChange);
    const struct {
        int position;
        double percent;
    } law[] = {{-25, 6.25}, {0, 100}, {25, 1600}, {6, 194.53}, {-10, 32.99}, {1, 111.73}};
    // Each position differs from the one before it, since a slider set to the value it already has
    // emits nothing and the count of one request would fail.
    for (const auto& c : law) {
        zooms.clear();
        slider()->setValue(c.position);
        EXPECT_NEAR(box()->value(), c.percent, 0.005) << c.position;
        ASSERT_EQ(zooms.count(), 1) << c.position;
        // The request is taken from the box's rounded value, so the zoom asked for matches the
        // percentage shown.
        EXPECT_DOUBLE_EQ(zooms.takeFirst().at(0).toDouble(), box()->value() / 100);
    }
    EXPECT_EQ(positions.count(), 0) << "the box is set quietly while the slider moves";

    zooms.clear();
    box()->setValue(200);
    // The inverse law gives 25 * log16(2) = 6.25, rounded to 6. Position 6 stands for 194.53%, so
    // a slider that answered here would overwrite the 200 and send a second request.
    EXPECT_EQ(slider()->value(), 6);
    ASSERT_EQ(zooms.count(), 1) << "the slider is set quietly while the box changes";
    EXPECT_DOUBLE_EQ(zooms.takeFirst().at(0).toDouble(), 2.0);
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.takeFirst().at(0).toInt(), 6);
}

TEST_F(NavigatorWindowTest, ZoomStepsStopAtTheLimitsAndAnnounceThemOnce)
{
    QSignalSpy zooms(&window, &NavigatorWindow::requestZoomTo);
    QSignalSpy inEnabled(&window, &NavigatorWindow::zoomInEnabled);
    QSignalSpy outEnabled(&window, &NavigatorWindow::zoomOutEnabled);

    box()->setValue(1500);
    zooms.clear();
    window.zoomInSlot();
    // A step multiplies by 1.25, and 1500 * 1.25 = 1875 lies above the maximum. The shortened step
    // still asks for a zoom, because the value changes.
    EXPECT_EQ(box()->value(), 1600) << "clamped, not 1875";
    EXPECT_EQ(zooms.count(), 1);
    ASSERT_EQ(inEnabled.count(), 1);
    EXPECT_FALSE(inEnabled.takeFirst().at(0).toBool());

    zooms.clear();
    window.zoomInSlot();
    // At the limit a step changes nothing, so neither a request nor a repeated announcement goes
    // out.
    EXPECT_EQ(zooms.count(), 0);
    EXPECT_EQ(inEnabled.count(), 0);

    // The zoom-out end of the slider steps by the same rule.
    QTest::mouseClick(window.zoomSlider()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
    // 1600 / 1.25 = 1280. Leaving the limit is announced once as well, with true.
    EXPECT_EQ(box()->value(), 1280);
    ASSERT_EQ(inEnabled.count(), 1);
    EXPECT_TRUE(inEnabled.takeFirst().at(0).toBool());

    box()->setValue(6.25);
    // The limit is announced however it is reached, here by setting the box instead of stepping.
    ASSERT_EQ(outEnabled.count(), 1);
    EXPECT_FALSE(outEnabled.takeFirst().at(0).toBool());
    zooms.clear();
    window.zoomOutSlot();
    EXPECT_EQ(box()->value(), 6.25);
    EXPECT_EQ(zooms.count(), 0);
    EXPECT_EQ(outEnabled.count(), 0);
}

TEST_F(NavigatorWindowTest, ViewReportsMoveBoxAndSliderWithoutAskingTheViewAgain)
{
    QSignalSpy zooms(&window, &NavigatorWindow::requestZoomTo);
    QSignalSpy positions(&window, &NavigatorWindow::zoomSliderChange);
    QSignalSpy inEnabled(&window, &NavigatorWindow::zoomInEnabled);

    window.setRectSlot(GRectF(10, 20, 30, 40), 2.0);
    EXPECT_EQ(box()->value(), 200);
    EXPECT_EQ(slider()->value(), 6);
    EXPECT_EQ(window.navigator()->box(), QRectF(10, 20, 30, 40));
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.takeFirst().at(0).toInt(), 6);

    // A report at the box's value leaves box and slider alone.
    slider()->blockSignals(true);
    slider()->setValue(3);
    slider()->blockSignals(false);
    window.setRectSlot(GRectF(0, 0, 0, 0), 2.0);
    EXPECT_EQ(slider()->value(), 3);
    EXPECT_EQ(positions.count(), 0);

    window.setRectSlot(GRectF(), 16.0);
    window.setRectSlot(GRectF(), 16.0);
    EXPECT_EQ(inEnabled.count(), 1) << "the limit is announced once";

    // Zooms beyond the box's range (a fit to a huge image; none at all) pin the ends.
    window.setRectSlot(GRectF(), 0.01);
    // A zoom of 0.01 is 1%, for which the law gives about -41.5, so the position is held at -25. A
    // zoom of 0 has no finite logarithm and must end at the same place.
    EXPECT_EQ(slider()->value(), -25);
    window.setRectSlot(GRectF(), 0.0);
    EXPECT_EQ(slider()->value(), -25);
    EXPECT_EQ(box()->value(), 6.25);
    // No report in this test may become a request; otherwise view and navigator would keep
    // answering each other.
    EXPECT_EQ(zooms.count(), 0);
}

// A navigator that records the areas it is asked to repaint.
class RecordingNavigator : public Navigator {
public:
    RecordingNavigator()
        : Navigator(*GmModel::instance())
    {
    }

    // Separate rectangles in the order they were painted, not one bounding box, so that a test can
    // tell two small repaints from one large one.
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        for (const QRect& rect : event->region())
            painted.append(rect);
        Navigator::paintEvent(event);
    }
};

class NavigatorTest : public ModelTest {
protected:
    // The model is shared and holds plain pointers to the image. They are cleared here because
    // this body runs before the members, source among them, are destroyed.
    ~NavigatorTest() override { GmModelTestAccess::setImages(nullptr, nullptr); }

    // A 400 x 200 image in a 100 x 100 navigator: a quarter scale, the thumbnail 25 pixels
    // down.
    void openImage()
    {
        QImage pixels(400, 200, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        source = loadedImage(pixels);
        GmModelTestAccess::setImages(source.get(), source.get());
        navigator.updateImage();
        navigator.resize(100, 100);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // Paints at once, so that the first full paint is recorded and discarded now and cannot
        // turn up among a test's own repaints.
        navigator.repaint();
        navigator.painted.clear();
    }

    // Owns the image that the model refers to. It is declared before the navigator, so the
    // navigator is destroyed first.
    std::unique_ptr<TwSourceImage> source;
    RecordingNavigator navigator;
};

TEST_F(NavigatorTest, WithoutAnImageItIsSmallShowsTheArrowAndIgnoresClicks)
{
    navigator.updateImage();
    EXPECT_EQ(navigator.sizeHint(), QSize(80, 80));
    EXPECT_EQ(navigator.minimumSize(), QSize(80, 80));
    EXPECT_EQ(navigator.cursor().shape(), Qt::ArrowCursor);

    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    QSignalSpy centres(&navigator, &Navigator::rectCenterChanged);
    QTest::mouseClick(&navigator, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(centres.count(), 0);
}

TEST_F(NavigatorTest, ClickBesideTheBoxCentresThereAndADragMovesTheBoxTheViewPutThere)
{
    openImage();
    EXPECT_EQ(navigator.sizeHint(), QSize(80, 80)) << "a wide image keeps the least height";
    // The hand cursors are told apart by their hot spots: (5, 1), (8, 9) and (7, 7).
    EXPECT_EQ(navigator.cursor().hotSpot(), QPoint(5, 1)) << "the pointing hand";
    navigator.setRect(GRectF(100, 40, 80, 40)); // widget pixels (25, 35) to (45, 45)

    // The view answers a centring request by reporting its new displayed area.
    QObject::connect(&navigator, &Navigator::rectCenterChanged, &navigator,
            [this](QPoint centre) { navigator.setRect(GRectF(centre.x() - 40, centre.y() - 20, 80, 40)); });
    QSignalSpy centres(&navigator, &Navigator::rectCenterChanged);
    QSignalSpy moves(&navigator, &Navigator::rectChanged);

    QTest::mousePress(&navigator, Qt::LeftButton, {}, QPoint(80, 50));
    ASSERT_EQ(centres.count(), 1);
    // Widget to image: x = 80 * 4 = 320, y = (50 - 25) * 4 = 100, where 25 is the empty strip
    // above the thumbnail.
    EXPECT_EQ(centres.at(0).at(0).toPoint(), QPoint(320, 100));
    EXPECT_EQ(navigator.cursor().hotSpot(), QPoint(8, 9)) << "the grabbing hand";

    QTest::mouseMove(&navigator, QPoint(84, 58));
    ASSERT_EQ(moves.count(), 1);
    // The drag starts from the box the view reported after the press, at (280, 80), not from the
    // old one at (100, 40). Moving 4 and 8 widget pixels adds 16 and 32 image pixels. The sides of
    // -1 mark a request that scrolls without zooming.
    EXPECT_EQ(moves.at(0).at(0).value<ImageRectF>(), QRectF(280 + 16, 80 + 32, -1, -1));
    QTest::mouseRelease(&navigator, Qt::LeftButton, {}, QPoint(84, 58));

    // A press inside the box only starts a drag.
    QTest::mousePress(&navigator, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(centres.count(), 1);
    QTest::mouseRelease(&navigator, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(navigator.cursor().hotSpot(), QPoint(7, 7)) << "the open hand over the box";
}

TEST_F(NavigatorTest, ATallImageAsksForHeightAtTheCurrentWidth)
{
    QImage pixels(100, 250, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    source = loadedImage(pixels);
    GmModelTestAccess::setImages(source.get(), source.get());
    // The width is set before updateImage() because the hint is worked out from it: 120 * 250 /
    // 100 = 300.
    navigator.resize(120, 100);
    navigator.updateImage();
    EXPECT_EQ(navigator.sizeHint(), QSize(80, 300));
}

TEST_F(NavigatorTest, BoxChangesRepaintOnlyTheOldAndNewBoxWithAMargin)
{
    openImage();
    const struct {
        const char* what;
        QRectF from;
        QRectF to;
        QList<QRect> repainted;
    } cases[] = {
        {"overlapping boxes: their union", {0, 0, 40, 40}, {20, 20, 40, 40}, {QRect(-3, 22, 21, 21)}},
        {"apart: each box", {0, 0, 40, 40}, {200, 80, 40, 40}, {QRect(-3, 22, 16, 16), QRect(47, 42, 16, 16)}},
        {"from no box: everything", {0, 0, 0, 0}, {20, 20, 40, 40}, {QRect(0, 0, 100, 100)}},
    };
    for (const auto& c : cases) {
        navigator.setRect(GRectF(c.from));
        // Lets the repaint for the starting box happen first, so that clearing the record leaves
        // just the change under test.
        QApplication::processEvents();
        navigator.painted.clear();
        navigator.setRect(GRectF(c.to));
        QApplication::processEvents();
        QList<QRect> expected;
        // Paint regions are clipped to the widget, so the parts of the expected rectangles at
        // negative x are cut off too.
        for (const QRect& rect : c.repainted)
            expected.append(rect.intersected(navigator.rect()));
        // Sorted by left edge, so that the comparison does not depend on the order of painting.
        std::sort(navigator.painted.begin(), navigator.painted.end(),
                  [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        EXPECT_EQ(navigator.painted, expected) << c.what;
    }
}

} // namespace
