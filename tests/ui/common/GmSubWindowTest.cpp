/*
 * Opens, hides, docks, floats, saves and restores tool panels and checks what becomes of them. The
 * tests keep two states apart: whether a panel is open, which is the user's wish, and whether it
 * is visible, which also depends on the view tab and on temporary hiding. A PanelHost makes the
 * panels, docked, floating or plain, and supplies the dock, splitter and actions around them. The
 * dock learns of changes through queued events, so a test has to process events before it looks at
 * the dock.
 */
#include "tests/ui/common/PanelFixture.h"

#include "support/IsolatedUserFolders.h"
#include "ui/common/TitleButton.h"
#include "ui/common/TitleWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The view tabs, given to viewTabChangedSlot() as the current tab and to a panel's viewTabs option
// as what it allows. Each value is a bit of its own.
constexpr int Source = 1;
constexpr int Workspace = 2;
constexpr int Cutout = 4;

class GmSubWindowTest : public ::testing::Test {
protected:
    // Runs after `host` is constructed but before the test body, so the panels a test makes find
    // no settings left by an earlier test.
    void SetUp() override { clearUserSettings(); }
    // Lets the dock column hear of the panels' changes (a queued connection).
    static void settle() { QApplication::processEvents(); }

    // The test framework builds a new fixture for each test, so no panel or dock state carries
    // over.
    PanelHost host;
};

TEST_F(GmSubWindowTest, IsANamedClosedToolWindowWithAToggleActionInItsHolder)
{
    TestPanel* panel = host.panel("Navigator");
    EXPECT_EQ(panel->objectName(), "DockWidget: Navigator");
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->isOpen());
    QAction* toggle = panel->toggleViewAction();
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_EQ(toggle->text(), "Navigator Panel");
    EXPECT_EQ(toggle->shortcut(), QKeySequence("F6"));
    EXPECT_TRUE(host.actions().contains(toggle));
    EXPECT_EQ(panel->toolTip(), "Navigator Panel (F6)");
    EXPECT_EQ(toggle->toolTip(), "Navigator Panel (F6)");

    panel->setWindowTitle("Renamed");
    // A title set by hand is taken as it is; " Panel" is not added as it was for the name.
    EXPECT_EQ(toggle->text(), "Renamed");
    EXPECT_EQ(panel->findChild<TitleWidget*>()->label()->text(), "Renamed");
}

TEST_F(GmSubWindowTest, ShowsOnlyOnTheViewTabsItAllowsUnlessTheUserAsks)
{
    TestPanel* panel = host.docked("Workspace only", {.viewTabs = Workspace});
    panel->viewTabChangedSlot(Source);
    EXPECT_FALSE(panel->toggleViewAction()->isEnabled());

    // Records the wish only. The panel appears later, when the tab changes to one it allows,
    // without a second call.
    panel->setOpen(true);
    EXPECT_TRUE(panel->isHidden()) << "opened on a tab it does not allow";
    panel->viewTabChangedSlot(Workspace);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->toggleViewAction()->isChecked());
    panel->viewTabChangedSlot(Cutout);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(panel->isOpen());

    panel->userShow();
    EXPECT_TRUE(panel->isVisible()) << "userShow shows it on a tab it does not allow";
}

TEST_F(GmSubWindowTest, HideAllBringsBackOnlyOpenAllowedPanels)
{
    // Three of the four differ in why they should or should not come back: one is open and
    // allowed, one was never opened, and one is open but not allowed on the Source tab. The last,
    // `other`, is brought back early by its action.
    TestPanel* open = host.docked("Open");
    TestPanel* closed = host.docked("Closed");
    TestPanel* disallowed = host.floating("Disallowed", {.viewTabs = Workspace});
    TestPanel* other = host.docked("Other");
    for (TestPanel* panel : {open, disallowed, other})
        panel->setOpen(true);
    for (TestPanel* panel : {open, closed, disallowed, other})
        panel->viewTabChangedSlot(Source);
    ASSERT_TRUE(open->isVisible());

    for (TestPanel* panel : {open, closed, disallowed, other})
        panel->setTemporarilyHidden(true);
    EXPECT_TRUE(open->isHidden());
    EXPECT_TRUE(other->isHidden());
    EXPECT_TRUE(open->isOpen()) << "hiding for a moment keeps the user's wish";

    // Checking one panel's toggle action while all are hidden shows that one only.
    other->toggleViewAction()->trigger();
    EXPECT_TRUE(other->isVisible());
    // The trigger ended the hiding for this panel alone; the others still wait for
    // setTemporarilyHidden(false).
    EXPECT_FALSE(other->isTemporarilyHidden());
    EXPECT_TRUE(open->isHidden());

    for (TestPanel* panel : {open, closed, disallowed, other})
        panel->setTemporarilyHidden(false);
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(closed->isHidden());
    EXPECT_TRUE(disallowed->isHidden());
}

TEST_F(GmSubWindowTest, ClosingAFloatingPanelKeepsItClosedAcrossARestart)
{
    TestPanel* panel = host.panel("Floating");
    panel->setResizable(true);
    panel->setFloating(true, true);
    panel->setGeometry(120, 90, 260, 180);
    panel->setOpen(true);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->toggleViewAction()->isChecked());

    // The window's own close, which counts as the user's decision, unlike closeViewSlot() or the
    // title bar's box.
    panel->close();
    EXPECT_FALSE(panel->toggleViewAction()->isChecked());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(panel->closedByUser());
    const QByteArray state = panel->saveState();
    // The first byte says whether the panel is open and the geometry follows it, so a single byte
    // would mean that no geometry was saved.
    ASSERT_GT(state.size(), 1);
    EXPECT_EQ(state.at(0), 0);

    // A second panel stands in for the same one after a restart and knows nothing but the saved
    // bytes.
    TestPanel* nextRun = host.panel("Next run");
    nextRun->setResizable(true);
    nextRun->setFloating(true, true);
    nextRun->restoreState(state);
    EXPECT_FALSE(nextRun->isOpen());
    EXPECT_TRUE(nextRun->hasSavedGeometry());
    EXPECT_EQ(nextRun->size(), QSize(260, 180));

    panel->toggleViewAction()->trigger();
    EXPECT_TRUE(panel->isVisible());
    // Opening it again withdraws the user's close.
    EXPECT_FALSE(panel->closedByUser());
}

TEST_F(GmSubWindowTest, RestoringAppliesTheDefaultGeometryOnlyForABlockWithoutOne)
{
    const QPoint defaultPosition(50, 60);
    const QSize defaultSize(210, 170);
    TestPanel* panel = host.floating("Default");
    panel->setGeometry(300, 200, 150, 100);
    panel->setDefaultGeometry(defaultPosition, defaultSize);
    EXPECT_EQ(panel->size(), QSize(150, 100)) << "only a panel that floats by default takes it at once";

    // An empty block holds not even the open byte: the panel stays closed and the default geometry
    // is not used.
    panel->restoreState(QByteArray());
    EXPECT_EQ(panel->size(), QSize(150, 100));
    EXPECT_FALSE(panel->isOpen());

    // An open byte with no geometry after it is the one case here in which restoring falls back to
    // the default.
    panel->restoreState(QByteArray(1, '\1'));
    EXPECT_EQ(panel->pos(), defaultPosition);
    EXPECT_EQ(panel->size(), defaultSize);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(panel->isHidden()) << "restoring shows nothing";
    // The default does not count as a saved geometry, although it has just been applied.
    EXPECT_FALSE(panel->hasSavedGeometry());

    TestPanel* floatsByDefault = host.floating("Floats", {.floatsByDefault = true});
    floatsByDefault->setDefaultGeometry(defaultPosition, defaultSize);
    EXPECT_EQ(floatsByDefault->size(), defaultSize);
}

TEST_F(GmSubWindowTest, ASavedOpenByteReopensOnlyPanelsThatRestoreIt)
{
    struct Case {
        char openByte;
        bool restoresOpenState;
        bool open;
    };
    // Any byte other than 0 means open, as the 7 shows. A panel that does not restore its open
    // state ends closed even when the byte is 1.
    for (const Case& c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}, Case{7, true, true}}) {
        TestPanel* panel = host.floating("Restored", {.restoresOpenState = c.restoresOpenState});
        // Opened first, so that a closed result shows that restoring closed it and not that it was
        // never open.
        panel->setOpen(true);
        panel->restoreState(QByteArray(1, c.openByte));
        EXPECT_EQ(panel->isOpen(), c.open) << int(c.openByte) << " restores " << c.restoresOpenState;
        delete panel;
    }
}

TEST_F(GmSubWindowTest, AGeometryTheToolkitRefusesLeavesThePanelWhereItIs)
{
    TestPanel* panel = host.panel("Refused");
    panel->setResizable(true);
    panel->setFloating(true, true);
    panel->setGeometry(130, 140, 150, 110);
    // Differs from the current geometry in both position and size, so a fallback to the default
    // would show in the checks below.
    panel->setDefaultGeometry(QPoint(5, 5), QSize(300, 300));
    const QByteArray whole = panel->saveGeometry();
    QByteArray farEdge = whole;
    farEdge.replace(8, 4, QByteArray("\x80\x00\x00\x00", 4)); // the frame's left edge at INT_MIN
    // Two blocks cut short, at 4 and at 65 bytes, one of full length with an impossible edge, and
    // one that is no geometry at all.
    for (const QByteArray& geometry : {whole.left(4), whole.left(65), farEdge, QByteArray("garbage geometry block")}) {
        panel->restoreState('\1' + geometry);
        EXPECT_EQ(panel->geometry(), QRect(130, 140, 150, 110));
        EXPECT_FALSE(panel->hasSavedGeometry());
        // The open byte in front of the refused geometry still takes effect.
        EXPECT_TRUE(panel->isOpen());
    }
}

TEST_F(GmSubWindowTest, FloatingMovesBetweenTheDockAndAToolWindow)
{
    TestPanel* panel = host.docked("Mover");
    panel->setOpen(true);
    auto* title = panel->findChild<TitleWidget*>();
    EXPECT_FALSE(panel->isWindow());
    EXPECT_TRUE(host.dock->holds(panel));
    EXPECT_TRUE(title->isVisible());

    // Used for the first float only, since the panel has no floating geometry of its own yet.
    panel->setDefaultGeometry(QPoint(40, 30), QSize(220, 160));
    panel->setFloating(true, false);
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible()) << "an open panel is shown where it floats";
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(host.dock->holds(panel));
    EXPECT_EQ(panel->pos(), QPoint(40, 30));

    // Docking stores this position, so the next float goes to (70, 80) and not back to the default
    // (40, 30).
    panel->move(70, 80);
    panel->setFloating(false, false);
    EXPECT_FALSE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(host.dock->holds(panel));
    ASSERT_TRUE(panel->hasSavedGeometry()) << "the floating geometry is kept for the next float";

    panel->setFloating(true, false);
    EXPECT_EQ(panel->pos(), QPoint(70, 80));
}

TEST_F(GmSubWindowTest, ANonResizableFloatingPanelHasAFixedSize)
{
    TestPanel* fixed = host.floating("Fixed");
    auto* content = new QWidget;
    content->setMinimumSize(120, 80);
    fixed->setWidget(content);
    fixed->setOpen(true);
    EXPECT_EQ(fixed->layout()->sizeConstraint(), QLayout::SetFixedSize);
    // With SetFixedSize the layout holds the window at its size hint, so both limits are equal.
    EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());

    fixed->setFloating(false, false);
    EXPECT_EQ(fixed->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
    // The limits must be lifted again, or the panel could not follow the dock's width.
    // QWIDGETSIZE_MAX is Qt's value for no limit.
    EXPECT_EQ(fixed->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    TestPanel* resizable = host.panel("Resizable");
    resizable->setResizable(true);
    resizable->setFloating(true, true);
    resizable->setOpen(true);
    EXPECT_EQ(resizable->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
    resizable->resize(400, 300);
    EXPECT_EQ(resizable->size(), QSize(400, 300));
}

TEST_F(GmSubWindowTest, TheDockHidesWithItsLastShownPanel)
{
    TestPanel* first = host.docked("First");
    TestPanel* second = host.docked("Second");
    first->setOpen(true);
    second->setOpen(true);
    // Needed after every change in this test, because the dock's visibility follows only once the
    // queued signal has been delivered.
    settle();
    ASSERT_TRUE(host.dock->isVisible());

    first->setFloating(true, false);
    settle();
    EXPECT_TRUE(host.dock->isVisible());
    second->setFloating(true, false);
    settle();
    EXPECT_TRUE(host.dock->isHidden()) << "floating the last panel out";

    first->setFloating(false, false);
    settle();
    EXPECT_TRUE(host.dock->isVisible());
    // Leaves the panel docked but closed: the dock counts the panels shown in it, not those it
    // holds.
    first->closeViewSlot();
    settle();
    EXPECT_TRUE(host.dock->isHidden()) << "closing the last shown panel";
}

TEST_F(GmSubWindowTest, AWidePanelWidensTheDockAtTheViewsExpense)
{
    TestPanel* narrow = host.docked("Narrow");
    narrow->setOpen(true);
    settle();
    ASSERT_TRUE(host.dock->isVisible());
    const QList<int> before = host.splitter->sizes();
    const int dockWidth = host.dock->width();

    TestPanel* wide = host.docked("Wide");
    auto* content = new QWidget;
    content->setMinimumWidth(dockWidth + 150);
    wide->setWidget(content);
    // Measured on the whole panel, because its margins also need room beyond the content's minimum
    // width.
    const int widening = wide->minimumSizeHint().width() - dockWidth;
    ASSERT_GT(widening, 0);
    wide->setOpen(true);
    settle();

    const QList<int> after = host.splitter->sizes();
    // What the dock gains the view loses, so the sum of the two sizes stays the same.
    EXPECT_EQ(after.at(0), before.at(0) - widening);
    EXPECT_EQ(after.at(1), before.at(1) + widening);
}

TEST_F(GmSubWindowTest, ContentGetsThePanelMarginsAndFontButSlidersKeepTheirs)
{
    TestPanel* panel = host.docked("Content");
    // Differs from the 11 points the panel sets when it gets its content, so the slider's 8 below
    // can only be the font from before.
    QFont small = panel->font();
    small.setPointSize(8);
    panel->setFont(small);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    // Deliberately not zero, to show that the panel clears the content's own margins and keeps its
    // 2 pixels around it.
    contentLayout->setContentsMargins(9, 9, 9, 9);
    auto* label = new QLabel("Zoom", content);
    auto* slider = new QSlider(content);
    contentLayout->addWidget(label);
    contentLayout->addWidget(slider);
    panel->setWidget(content);

    EXPECT_EQ(panel->widget(), content);
    EXPECT_EQ(contentLayout->contentsMargins(), QMargins());
    EXPECT_EQ(contentLayout->spacing(), 5);
    EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(panel->layout()->spacing(), 5);
    EXPECT_EQ(panel->font().pointSize(), 11);
    EXPECT_EQ(label->font().pointSize(), 11);
    EXPECT_EQ(slider->font().pointSize(), 8);

    // A new content takes the old one's place; the old one is left to its owner.
    auto* next = new QLabel("Next");
    panel->setWidget(next);
    EXPECT_EQ(panel->layout()->indexOf(content), -1);
    EXPECT_EQ(panel->widget(), next);
    // Once replaced, the old content is no longer in the panel's layout, and the test deletes it
    // itself.
    delete content;
    delete next;
    // The panel notices that its content was deleted and does not return a dangling pointer.
    EXPECT_EQ(panel->widget(), nullptr);
}

TEST_F(GmSubWindowTest, EscapeIsAnnouncedBackspaceDeletesThePatchAndOtherKeysReachTheWindow)
{
    TestPanel* panel = host.docked("Keys");
    panel->setOpen(true);
    // The spy stores each signal's arguments as variants, which requires the pointer type to be
    // registered.
    qRegisterMetaType<QKeyEvent*>();
    QSignalSpy escapes(panel, &GmSubWindow::escapeKeyPressed);

    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(panel, Qt::Key_Backspace);
    QTest::keyClick(panel, Qt::Key_A);
    EXPECT_EQ(escapes.count(), 1);
    // Escape and Backspace are used up by the panel, so only A arrives at the window.
    EXPECT_EQ(host.keysReceived, QList<int>{Qt::Key_A});
}

TEST_F(GmSubWindowTest, TheTitleBarCloseBoxClosesADockedPanel)
{
    TestPanel* panel = host.docked("Closable");
    panel->setOpen(true);
    auto* closeBox = panel->findChild<TitleButton*>();
    // A click on the box must not take the keyboard focus from the widget that has it.
    EXPECT_EQ(closeBox->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(closeBox->sizeHint().width(), closeBox->sizeHint().height());

    QTest::mouseClick(closeBox, Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->toggleViewAction()->isChecked());
    EXPECT_FALSE(panel->closedByUser()) << "only the window's own close counts as the user's close";
}

} // namespace
