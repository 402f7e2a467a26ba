/*
 * Tests a slider with an end piece on either side, and an event filter that tells single from
 * double clicks. The slider's ends are either buttons that step it, or hand the step to a
 * listening owner, or plain pictures. The filter cannot know a click is single until the
 * double-click interval has passed, so its tests shorten that interval and wait for the signals.
 */
#include "ui/common/MouseClickFilter.h"
#include "ui/views/Slider.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QPixmap picture(Qt::GlobalColor colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return pixmap;
}

// Finds the layout by its object name. Index 0 is the low end, 1 the slider itself and 2 the high
// end, in both orientations.
QWidget* endAt(Slider& slider, int index)
{
    return slider.findChild<QBoxLayout*>("Slider::layout_")->itemAt(index)->widget();
}

TEST(Slider, ButtonEndsStepTheSliderUnlessTheOwnerTakesTheNudge)
{
    Slider slider(Qt::Horizontal);
    slider.slider()->setRange(-25, 25);
    slider.slider()->setSingleStep(3);
    slider.setEnds(picture(Qt::red), picture(Qt::green), true);
    slider.setToolTips("Zoom Slider", "Zoom Out", "Zoom In");
    auto* low = qobject_cast<QToolButton*>(endAt(slider, 0));
    auto* high = qobject_cast<QToolButton*>(endAt(slider, 2));
    // The casts give null for an end that is not a button, which stops the test before either
    // pointer is used.
    ASSERT_TRUE(low && high);
    EXPECT_EQ(endAt(slider, 1), slider.slider());
    EXPECT_EQ(low->toolTip(), "Zoom Out");
    EXPECT_EQ(high->toolTip(), "Zoom In");
    EXPECT_EQ(slider.slider()->toolTip(), "Zoom Slider");

    QTest::mouseClick(high, Qt::LeftButton);
    EXPECT_EQ(slider.slider()->value(), 3);
    QTest::mouseClick(low, Qt::LeftButton);
    QTest::mouseClick(low, Qt::LeftButton);
    // Two steps down from 3 with a single step of 3: 3 - 6 = -3.
    EXPECT_EQ(slider.slider()->value(), -3);

    // The spy's connection is itself the listener: from here on a click on the high end is passed
    // on and the slider stays put. The low end's signal has no listener, so that button goes on
    // stepping.
    QSignalSpy ups(&slider, &Slider::requestNudgeUp);
    QTest::mouseClick(high, Qt::LeftButton);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(slider.slider()->value(), -3) << "an owner listening replaces the single step";
    QTest::mouseClick(low, Qt::LeftButton);
    EXPECT_EQ(slider.slider()->value(), -6) << "the other end still steps";
}

TEST(Slider, PictureEndsSitAtTheLowAndHighEndsAndIgnoreClicks)
{
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        Slider slider(orientation);
        slider.setEnds(picture(Qt::red), picture(Qt::green), false);
        slider.resize(slider.sizeHint().expandedTo(QSize(200, 200)));
        slider.show();
        auto* low = qobject_cast<QLabel*>(endAt(slider, 0));
        auto* high = qobject_cast<QLabel*>(endAt(slider, 2));
        ASSERT_TRUE(low && high);
        if (orientation == Qt::Horizontal)
            EXPECT_LT(low->x(), high->x());
        else
            EXPECT_GT(low->y(), high->y()) << "a vertical slider's low end is at the bottom";

        QTest::mouseClick(high, Qt::LeftButton);
        // The value is still the initial 0, since a label does not act on clicks.
        EXPECT_EQ(slider.slider()->value(), 0);
    }
}

class MouseClickFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interval belongs to the whole application, so the old value is kept and put back in
        // TearDown() for the tests that follow.
        savedInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
        target.installEventFilter(&filter);
    }
    void TearDown() override { QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedInterval); }
    // The extra 100 ms give a late timer time to fire before a test concludes that no single click
    // came.
    void waitPastInterval() { QTest::qWait(QApplication::doubleClickInterval() + 100); }

    int savedInterval = 0;
    // Declared before the spies because members are initialised in order, and a spy needs the
    // pointer type registered when it is made.
    const int spiedType = qRegisterMetaType<const QMouseEvent*>();
    QWidget target;
    MouseClickFilter filter;
    QSignalSpy singles{&filter, &MouseClickFilter::singleClick};
    QSignalSpy doubles{&filter, &MouseClickFilter::doubleClick};
};

TEST_F(MouseClickFilterTest, ADoubleClickIsReportedOnlyAsADoubleClick)
{
    QTest::mouseDClick(&target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // A wrongly kept first click would be reported only after the interval, so the counts mean
    // nothing before this wait.
    waitPastInterval();
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(singles.count(), 0);
}

TEST_F(MouseClickFilterTest, SlowClicksAreEachASingleClickAfterTheInterval)
{
    QPoint heardAt;
    Qt::MouseButton heardButton = Qt::NoButton;
    // Position and button are read while the signal is being delivered, as the event need not
    // outlive it. The signal comes after the click itself has been handled, so the filter has to
    // have kept both until then.
    QObject::connect(&filter, &MouseClickFilter::singleClick, [&](const QMouseEvent* event) {
        heardAt = event->position().toPoint();
        heardButton = event->button();
    });

    QTest::mouseClick(&target, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(singles.count(), 0) << "not before the interval has passed";
    // The timer may fire late on a busy machine: wait for it rather than for a fixed time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return singles.count() == 1; }, 5000));
    EXPECT_EQ(heardAt, QPoint(7, 8));
    EXPECT_EQ(heardButton, Qt::RightButton);

    // The first click has already been reported, so this one starts a new interval and cannot pair
    // with it.
    QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return singles.count() == 2; }, 5000));
    EXPECT_EQ(doubles.count(), 0);
}

} // namespace
