/*
 * Drives an ImageView in a real, exposed window and checks its tabs, focus handling, zooming,
 * scrolling and displayed-area reports. The fixture builds the view on the shared document model;
 * tests open a filled image where they need one, call the view's slots and read the outcome from
 * the canvas zoom and the workspace's scroll bars. A zoom reaches the scroll bars through layout
 * requests, so tests call settle() after zooming and before they read the bars.
 */
#include "support/DocumentFixture.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The image view in a window, beside a line edit that could take the focus.
class View : public DocumentFixture {
protected:
    // Constructors cannot use the ASSERT macros, which return from the function, so a window that
    // fails to appear is recorded with EXPECT. Tests depend on the exposed window because page
    // steps and click positions come from the laid-out sizes.
    View()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view = new ImageView(*GmModel::instance()));
        layout->addWidget(new QLineEdit);
        window.resize(640, 560);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TwWorkspace* workspace() const { return view->workspace(); }
    GmZoomWidget* canvas() const { return workspace()->canvas(); }
    QScrollBar* h() const { return workspace()->horizontalScrollBar(); }
    QScrollBar* v() const { return workspace()->verticalScrollBar(); }
    // The image point shown at the viewport's centre.
    QPointF centreImagePoint() const
    {
        // The scroll value is the first canvas pixel shown and the page step the visible extent;
        // dividing by the zoom turns canvas pixels into image pixels. With scroll 300, page 600
        // and zoom 1.25 the centre is (300 + 300) / 1.25 = 480.
        return QPointF(h()->value() + h()->pageStep() * 0.5, v()->value() + v()->pageStep() * 0.5) / canvas()->zoom();
    }
    // Lets the layout requests of a zoom arrive.
    static void settle()
    {
        // Two passes, so that events posted while the first one runs are delivered as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QWidget window;
    // Owned by the window once its layout takes it, so the fixture keeps a plain pointer and does
    // not delete it.
    ImageView* view;
};

TEST_F(View, ThreeTabsShowOnePageAndTheirActionsSelectThem)
{
    QTabBar* tabs = view->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    const struct {
        QString text, tip, heading;
        ImageView::ViewTab tab;
        QAction* action;
    } expected[] = {
        {"Source", "Show original image", "Source", ImageView::Source, view->sourceAction()},
        {"Workspace", "Show working image where masks are applied", "Workspace", ImageView::Workspace,
         view->workspaceAction()},
        {"Cut-out", "Show cut-out image", "Cut-out", ImageView::Cutout, view->cutoutAction()},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& e = expected[i];
        const QString key = QString::number(i + 1);
        EXPECT_EQ(tabs->tabText(i), e.text);
        EXPECT_EQ(tabs->tabToolTip(i), e.tip);
        EXPECT_TRUE(tabs->tabWhatsThis(i).startsWith("<p><b>Image View &mdash; " + e.heading + "</b></p>"));
        EXPECT_TRUE(tabs->tabWhatsThis(i).contains("4-Tarnwick_Tools/Project_Window.htm"));
        // value(i) gives a null action for a missing entry, so a short list fails the assertion
        // instead of being read out of range.
        ASSERT_EQ(view->tabActions().value(i), e.action);
        EXPECT_EQ(e.action->shortcut(), QKeySequence(key));
        EXPECT_EQ(e.action->toolTip(), e.tip + " (" + key + ")");
        EXPECT_TRUE(e.action->whatsThis().startsWith("<p><b>Image View &mdash; " + e.heading + "</b> (" + key + ")</p>"));
    }
    const auto* pages = view->findChild<QStackedWidget*>();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->count(), 1) << "one page under three tabs";

    // The view starts on Workspace.
    EXPECT_EQ(view->currentViewTab(), ImageView::Workspace);
    EXPECT_TRUE(view->workspaceAction()->isChecked());

    QSignalSpy changed(view, &ImageView::viewTabChanged);
    // The order matters: the view stands on index 1, so 0, 2, 1 makes each trigger a real change
    // with a signal for takeLast() to take. It also ends on Workspace, which makes the click on
    // tab 2 below a change too.
    for (int i : {0, 2, 1}) {
        expected[i].action->trigger();
        EXPECT_EQ(view->currentViewTab(), expected[i].tab);
        EXPECT_EQ(changed.takeLast().at(0).value<ImageView::ViewTab>(), expected[i].tab);
    }

    // A click on a tab checks its action; the group unchecks the others.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(view->currentViewTab(), ImageView::Cutout);
    EXPECT_TRUE(view->cutoutAction()->isChecked());
    EXPECT_FALSE(view->workspaceAction()->isChecked());
    EXPECT_EQ(view->tabActions().first()->actionGroup()->checkedAction(), view->cutoutAction());
    EXPECT_EQ(view->minimumSizeHint(), QSize(400, 300));
}

TEST_F(View, SelectingATabForASetOfTabsKeepsAnAllowedTabOrShowsThePreferredOne)
{
    const struct {
        int flags, preferred;
        ImageView::ViewTab shown;
    } cases[] = {
        {2, 2, ImageView::Workspace}, // a brush on Source
        {7, 2, ImageView::Source},    // the Hand tool keeps any tab
        {63, 4, ImageView::Source},
        {8, 8, ImageView::Source}, // no tab shows the preferred one
        {4, 4, ImageView::Cutout},
    };
    // Each row starts again from Source, so none depends on the tab the previous one left. The
    // flags are bits: 2 leaves Source out and the preferred tab is shown, while 7 and 63 include
    // Source and the preference goes unused.
    for (const auto& c : cases) {
        view->sourceAction()->trigger();
        view->selectTabFor(c.flags, c.preferred);
        EXPECT_EQ(view->currentViewTab(), c.shown) << c.flags << " " << c.preferred;
        // One common bit is enough, so the extra 8 does no harm. The mask ~shown & 7 holds the
        // other two tabs: for a tab value of 2 it is 5.
        EXPECT_TRUE(view->currentTabAllows(c.shown | 8));
        EXPECT_FALSE(view->currentTabAllows(~c.shown & 7));
    }
}

TEST_F(View, TabAndShiftTabNeverMoveTheFocusAndAreReportedInstead)
{
    // Qt reports no focus widget while no window is active, so the focus checks below need this
    // window active first.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy pressed(view, &ImageView::tabPressed);
    for (QWidget* widget : {static_cast<QWidget*>(canvas()), static_cast<QWidget*>(workspace()),
                            static_cast<QWidget*>(view->tabBar())}) {
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget) << widget->metaObject()->className();
        QTest::keyClick(widget, Qt::Key_Tab);
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both must be reported as
        // backwards, with true.
        QTest::keyClick(widget, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(widget, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), widget) << widget->metaObject()->className();
        ASSERT_EQ(pressed.count(), 3) << widget->metaObject()->className();
        EXPECT_FALSE(pressed[0].at(0).toBool());
        EXPECT_TRUE(pressed[1].at(0).toBool());
        EXPECT_TRUE(pressed[2].at(0).toBool());
        // The count of 3 and the indexes above start afresh for the next widget.
        pressed.clear();
    }
}

TEST_F(View, ZoomingKeepsTheImagePointAtTheViewCentre)
{
    ASSERT_TRUE(openFilled({1600, 1200}, qRgb(90, 90, 200)));
    // At 0.5 the image is 800 x 600 canvas pixels, more than the 640 x 560 window can show, so
    // both bars get a range.
    view->zoomToSlot(0.5);
    settle();
    ASSERT_GT(h()->maximum(), 0);
    ASSERT_GT(v()->maximum(), 0);
    h()->setValue(h()->maximum());
    v()->setValue(v()->maximum());
    const QPointF before = centreImagePoint();

    view->zoomInSlot();
    settle();
    // One step is a factor of 1.25: 0.5 * 1.25 = 0.625. The tolerance below, 1 / 0.625 = 1.6 image
    // pixels, is one canvas pixel, which allows for whole-pixel scroll positions.
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 0.625);
    EXPECT_NEAR(centreImagePoint().x(), before.x(), 1.0 / 0.625);
    EXPECT_NEAR(centreImagePoint().y(), before.y(), 1.0 / 0.625);

    view->zoomTo100PercentSlot();
    // The two zooms combine without a settle() between them: 1.0 / 1.25 = 0.8.
    view->zoomOutSlot();
    settle();
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 0.8);
    EXPECT_NEAR(centreImagePoint().x(), before.x(), 1.0 / 0.8);
}

TEST_F(View, RectanglesZoomToFitPointsAndSmallRectanglesZoomByAQuarter)
{
    ASSERT_TRUE(openFilled({1600, 1200}, qRgb(200, 90, 90)));
    view->zoomTo100PercentSlot();
    settle();
    // Positions away from the borders, so that the ends of the scroll range do not pull the centre
    // aside.
    h()->setValue(300);
    v()->setValue(200);

    // A rectangle under 5 canvas pixels: 1.25 about the view centre.
    QPointF centre = centreImagePoint();
    view->minCheckedMoveImageViewportToSlot(ImageRectF(700, 500, 2, 2));
    settle();
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 1.25);
    EXPECT_NEAR(centreImagePoint().x(), centre.x(), 1.0);
    EXPECT_NEAR(centreImagePoint().y(), centre.y(), 1.0);

    // A point keeps its place in the viewport; a second request before the event loop runs
    // is ignored.
    const QPointF point(600, 450);
    // The point's place is its canvas position less the scroll. From zoom 1.25 to 1.5625 its x
    // moves from 750 to 937.5, so the scroll has to grow by 187.5 to hold it still, give or take
    // the rounding.
    const QPointF placeBefore = point * canvas()->zoom() - QPointF(h()->value(), v()->value());
    view->moveImageViewportToSlot(ImageRectF(point.x(), point.y(), 0, 0));
    view->moveImageViewportToSlot(ImageRectF(10, 10, 100, 100));
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 1.5625);
    settle();
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 1.5625);
    const QPointF placeAfter = point * canvas()->zoom() - QPointF(h()->value(), v()->value());
    EXPECT_NEAR(placeAfter.x(), placeBefore.x(), 1.0);
    EXPECT_NEAR(placeAfter.y(), placeBefore.y(), 1.0);

    // A rectangle fills the view, centred.
    view->moveImageViewportToSlot(ImageRectF(400, 300, 200, 100));
    settle();
    // The smaller ratio wins, so that both sides fit: a 600 x 450 viewport would give min(3, 4.5)
    // = 3. The centre is that of the rectangle, 400 + 200 / 2 = 500 across and 300 + 100 / 2 = 350
    // down.
    const double fit = std::min(h()->pageStep() / 200.0, v()->pageStep() / 100.0);
    EXPECT_NEAR(canvas()->zoom(), fit, 1e-9);
    EXPECT_NEAR(centreImagePoint().x(), 500, 1.0);
    EXPECT_NEAR(centreImagePoint().y(), 350, 1.0);

    // A negative side only scrolls.
    view->zoomTo100PercentSlot();
    settle();
    view->moveImageViewportToSlot(ImageRectF(123, 45, -1, 10));
    EXPECT_EQ(canvas()->zoom(), 1.0);
    // At zoom 1 image and canvas pixels coincide, so the rectangle's corner is the scroll position
    // itself.
    EXPECT_EQ(h()->value(), 123);
    EXPECT_EQ(v()->value(), 45);

    view->panImageViewportSlot(QPoint(10, -5));
    EXPECT_EQ(h()->value(), 133);
    EXPECT_EQ(v()->value(), 40);
    view->centreViewportOnSlot(QPoint(800, 600));
    EXPECT_NEAR(centreImagePoint().x(), 800, 1.0);
    EXPECT_NEAR(centreImagePoint().y(), 600, 1.0);
    // Near the border the scroll range stops it.
    view->centreViewportOnSlot(QPoint(5, 5));
    // Centring on 5 would need a scroll of 5 less half a page, which is negative and is held at 0.
    // The true centre is then half a page from the corner.
    EXPECT_EQ(h()->value(), 0);
    EXPECT_EQ(v()->value(), 0);
    EXPECT_EQ(workspace()->viewportCentre(), QPoint(qRound(h()->pageStep() * 0.5), qRound(v()->pageStep() * 0.5)));
}

// The scroll area's scroll, which the scroll bars call.
struct ScrollingWorkspace : TwWorkspace {
    using TwWorkspace::scrollContentsBy;
    using TwWorkspace::TwWorkspace;
};

TEST_F(View, TheDisplayedRectangleIsReportedInImagePixelsOrAsEmptyForTheWholeImage)
{
    ASSERT_TRUE(openFilled({1600, 1200}, qRgb(20, 200, 90)));
    QSignalSpy reports(view, &ImageView::sayViewportRectChanged);
    view->zoomTo100PercentSlot();
    settle();
    ASSERT_FALSE(reports.isEmpty()) << "the layout request after a zoom reports";
    EXPECT_EQ(reports.last().at(1).toReal(), 1.0);

    reports.clear();
    h()->setValue(100);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports[0].at(0).value<GRectF>(), GRectF(100, v()->value(), h()->pageStep(), v()->pageStep()));

    // The whole image visible: the empty rectangle from a resize, nothing from a scroll.
    view->zoomToSlot(0.1);
    settle();
    reports.clear();
    window.resize(700, 600);
    // The resize may be delivered some time after the call, so the test waits for a report instead
    // of settling a fixed number of times.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.last().at(0).value<GRectF>(), GRectF(0, 0, 0, 0));
    EXPECT_EQ(reports.last().at(1).toReal(), 0.1);

    ScrollingWorkspace standalone(view);
    standalone.resize(400, 300);
    standalone.show();
    standalone.canvas()->setZoom(0.1, true);
    // Created after setZoom(), so that a report made by the zoom is not counted against the
    // scroll.
    QSignalSpy standaloneReports(&standalone, &TwWorkspace::sayDisplayedRectChanged);
    // With the whole image visible the bars have no range to move through, so the scroll handler
    // is called directly.
    standalone.scrollContentsBy(0, 0);
    EXPECT_TRUE(standaloneReports.isEmpty());
}

} // namespace
