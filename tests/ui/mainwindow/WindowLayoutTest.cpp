/*
 * Tests where the main window and its panels stand: a start with no usable stored layout, the
 * restoring of a stored one, the arithmetic of WindowPlacement, hiding with Tab, and the menu
 * entries, shortcuts and buttons that open panels. The restoring cases write their values to
 * QSettings and sync before they make the window, since the checks right after expect them
 * applied; closing and making the window again stands for a second run. Places on the screen are
 * computed from the primary screen's free area, so the expectations move with the screen the test
 * runs on.
 */
#include "MainWindowFixture.h"

#include "support/RecordingTool.h"
#include "ui/tools/NoTool.h"

#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindow.h"
#include "ui/mainwindow/TipWindow.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/mainwindow/WindowLayoutKeys.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/panels/BackgroundPicker.h"
#include "ui/views/ImageView.h"
#include "ui/views/NavigatorWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QToolBar>

namespace {

using WindowLayoutTest = MainWindowFixture;
namespace Keys = WindowLayoutKeys;

// The available geometry leaves out task bars and the like, and its top left need not be (0, 0);
// that is why the cases add their offsets to this rectangle instead of using plain coordinates.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Keeps the order of the list and includes hidden panels, so a comparison with it checks the order
// as well as the set.
QStringList namesOf(const QList<GmSubWindow*>& panels)
{
    QStringList names;
    for (const GmSubWindow* panel : panels)
        names.append(panel->windowTitle());
    return names;
}

// The panels a person can see, by title.
QStringList shownPanels(const TwMainWindow* window)
{
    // isHidden() asks about the panel itself, whereas isVisible() would also be false while a
    // parent is not yet on the screen. The answer therefore does not depend on whether the dock
    // has been shown already.
    QStringList shown;
    for (const GmSubWindow* panel : window->subWindows()) {
        if (!panel->isHidden())
            shown.append(panel->windowTitle());
    }
    return shown;
}

// The window's client area is where the layout put it, give or take the frame the platform
// keeps on the screen.
void expectPlacedAt(const QWidget* window, const QRect& expected)
{
    // Half of the extra width is the border on one side: a frame 816 wide around a client area of
    // 800 gives a tolerance of 8. Without a frame it is 0 and the position must match exactly.
    const int frame = (window->frameGeometry().width() - window->geometry().width()) / 2;
    // A screen smaller than the window's least size leaves the window at that size.
    EXPECT_EQ(window->geometry().size(), expected.size().expandedTo(window->minimumSizeHint()));
    EXPECT_LE(std::abs(window->geometry().x() - expected.x()), frame);
    EXPECT_LE(std::abs(window->geometry().y() - expected.y()), frame);
}

// The order matters: the lists compared with this one follow subWindows(), which is checked below
// to hold the two floating panels first and then these four.
const QStringList dockedFour{"Navigator", "Edge Finding", "Edge Blending", "Tip"};

TEST_F(WindowLayoutTest, WithoutAStoredLayoutOfThisVersionTheWindowStartsMaximizedWithFourPanelsDocked)
{
    // No version stored, another version, and a value that is no number.
    const QList<QVariant> versions{QVariant(), QVariant(1), QVariant(-1), QVariant(QStringLiteral("zero"))};
    // A plain toInt() turns "zero" into 0, the very version the other cases store for a readable
    // layout, so that last value passes only if the failed conversion is noticed.
    for (const QVariant& version : versions) {
        SCOPED_TRACE(version.toString().toStdString());
        clearUserSettings();
        QSettings settings;
        // An invalid QVariant stands for the missing key, so nothing is written in that round.
        if (version.isValid())
            settings.setValue(Keys::version, version);
        // A stored layout of another version is not read.
        settings.setValue(Keys::maximized, false);
        // Both stored values contradict the expected start, maximized at a tenth inset, so reading
        // either of them would fail the checks below.
        settings.setValue(Keys::normalGeometry, QRect(5, 5, 300, 200));
        settings.sync();

        makeWindow();
        EXPECT_TRUE(window->isMaximized());
        // Leaving the maximized state uncovers the normal geometry kept behind it. The window is
        // maximized again afterwards, so that the remaining checks see it as it started.
        window->showNormal();
        expectPlacedAt(window, WindowPlacement::tenthInset(screenArea()));
        window->showMaximized();
        EXPECT_EQ(namesOf(window->subWindows()), QStringList({"Color Workspace", "Patch Properties", "Navigator",
                                                              "Edge Finding", "Edge Blending", "Tip"}));
        EXPECT_EQ(shownPanels(window), dockedFour);
        for (GmSubWindow* panel : window->subWindows()) {
            const bool dockable = dockedFour.contains(panel->windowTitle());
            // Docked and floating exclude each other here: the four are held by the dock and are
            // no windows, while Color Workspace and Patch Properties are windows of their own.
            EXPECT_EQ(window->fakeDock()->holds(panel), dockable) << panel->windowTitle().toStdString();
            EXPECT_EQ(panel->isWindow(), !dockable) << panel->windowTitle().toStdString();
        }
        // The dock may appear only after some events have run, so its visibility is waited for,
        // not read at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->fakeDock()->isVisible(); }));
        EXPECT_TRUE(window->toolPalette()->isVisible());
        EXPECT_FALSE(window->toolPalette()->isFloating());
        EXPECT_TRUE(window->optionsBar()->isVisible());
        closeWindow();
    }
}

// Two runs in one test: the first brings the panels into an unusual state and saves it, the second
// shows which parts of that state come back and which do not.
TEST_F(WindowLayoutTest, AStoredLayoutDocksAFloatingNavigatorAgainAndKeepsTheFloatingPanelsClosed)
{
    makeWindow();
    NavigatorWindow* navigator = window->navigatorWindow();
    navigator->setFloating(true, false);
    ASSERT_TRUE(navigator->isWindow());
    window->blendingWindow()->toggleViewAction()->trigger(); // closed by the user
    // Opened on purpose before the states are saved, so that the closed panel at the end shows
    // that a saved open state was passed over.
    window->patchProperties()->userShow();
    QSettings settings;
    settings.setValue(Keys::version, 0);
    settings.setValue(Keys::maximized, false);
    // Leaves 10 pixels at the left and right and 30 at the top and bottom. On an 800 x 600 area at
    // (0, 0) this is (10, 30, 780, 540), which lies inside and so must come back unmoved.
    const QRect normal(screenArea().topLeft() + QPoint(10, 30), screenArea().size() - QSize(20, 60));
    settings.setValue(Keys::normalGeometry, normal);
    // The states must be taken while the first window still lives; the object name is what ties a
    // stored state to the same panel in the next run.
    for (GmSubWindow* panel : window->subWindows())
        settings.setValue(Keys::subWindowPrefix + panel->objectName(), panel->saveState());
    settings.sync();
    closeWindow();

    makeWindow();
    navigator = window->navigatorWindow();
    EXPECT_FALSE(window->isMaximized());
    expectPlacedAt(window, normal);
    EXPECT_FALSE(navigator->isWindow());
    EXPECT_TRUE(window->fakeDock()->holds(navigator));
    // Open panels show at once, before any view tab changes; the closed one stays closed.
    EXPECT_EQ(shownPanels(window), QStringList({"Navigator", "Edge Finding", "Tip"}));
    EXPECT_FALSE(window->patchProperties()->isOpen()) << "never reopened from a saved state";
    EXPECT_TRUE(window->patchProperties()->isWindow());
}

// Shared by the two tables of WindowPlacement cases; the text is printed with a failing case, as
// the rectangles alone do not say what was tried.
struct ClampCase {
    const char* what;
    QRect stored;
    QRect expected;
};

TEST(WindowPlacement, AStoredGeometryIsBroughtInsideTheScreensArea)
{
    // The area starts at y 20 and ends at x 800 and y 600. A 300 x 200 window past the bottom
    // right therefore lands at x 800 - 300 = 500 and y 600 - 200 = 400. The top offset tells
    // clamping to the area from clamping to 0.
    const QRect area(0, 20, 800, 580);
    const ClampCase cases[] = {
        {"inside stays", QRect(10, 30, 300, 200), QRect(10, 30, 300, 200)},
        {"larger than the screen is shrunk and moved in", QRect(-50, -40, 1200, 900), area},
        {"half off the left edge moves right, size kept", QRect(-150, 100, 300, 200), QRect(0, 100, 300, 200)},
        {"past the bottom right moves up and left", QRect(700, 500, 300, 200), QRect(500, 400, 300, 200)},
        {"above the area moves down", QRect(100, 0, 300, 200), QRect(100, 20, 300, 200)},
        {"only too wide", QRect(100, 100, 900, 200), QRect(0, 100, 800, 200)},
    };
    for (const ClampCase& c : cases)
        EXPECT_EQ(WindowPlacement::keptInside(c.stored, area), c.expected) << c.what;

    // A tenth of 1605 is 160.5, rounded to 161 and then taken off both sides: 1605 - 2 * 161 =
    // 1283. Taking eight tenths of the width would give 1284 instead.
    EXPECT_EQ(WindowPlacement::tenthInset(QRect(0, 0, 1605, 1000)), QRect(161, 100, 1283, 800));
}

TEST(WindowPlacement, OnlyARealNormalGeometryIsStoredOrRestored)
{
    const QRect area(0, 20, 800, 580);
    // A tenth of 800 x 580 is 80 and 58, so this is (80, 78, 640, 464).
    const QRect firstRun = WindowPlacement::tenthInset(area);
    const QRect empty(0, 0, -1, -1); // what a window only ever shown maximized reports
    // The order of choice when storing: the window's own normal geometry if it is a real one, else
    // the second argument, else the first run's place in the area.
    EXPECT_EQ(WindowPlacement::storableNormal(QRect(10, 30, 500, 400), firstRun, area), QRect(10, 30, 500, 400));
    EXPECT_EQ(WindowPlacement::storableNormal(empty, QRect(10, 30, 500, 400), area), QRect(10, 30, 500, 400));
    EXPECT_EQ(WindowPlacement::storableNormal(empty, QRect(), area), firstRun);

    // A stored size is turned down when both its sides are below this one. So 399 x 400 is kept
    // although it is too narrow, while 399 x 299 falls back to the first run's place.
    const QSize least(400, 300);
    const ClampCase cases[] = {
        {"a real one is kept inside the area", QRect(-50, 30, 500, 400), QRect(0, 30, 500, 400)},
        {"empty", empty, firstRun},
        {"missing", QRect(), firstRun},
        {"narrower than the window's least width only", QRect(10, 30, 399, 400), QRect(10, 30, 399, 400)},
        {"below its least size both ways", QRect(10, 30, 399, 299), firstRun},
    };
    for (const ClampCase& c : cases)
        EXPECT_EQ(WindowPlacement::restoredNormal(c.stored, area, least), c.expected) << c.what;
}

TEST_F(WindowLayoutTest, AMaximizedRunStoresARealNormalGeometryAndBadStoredValuesGiveAUsableWindow)
{
    const QRect firstRun = WindowPlacement::tenthInset(screenArea());
    // Closed as a person closes it, so the layout is stored.
    const auto closeAsAPersonDoes = [this] {
        window->close();
        // The window pointer turns null once the window object is gone. Waiting for that means the
        // settings are read, and the next window made, after the closing is complete.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }));
    };
    makeWindow(); // the first run: maximized, never shown in its normal state
    ASSERT_TRUE(window->isMaximized());
    closeAsAPersonDoes();
    QSettings settings;
    EXPECT_EQ(settings.value(Keys::version).toInt(), 0);
    EXPECT_TRUE(settings.value(Keys::maximized).toBool());
    // The window has had no normal geometry of its own so far, so the first run's place is stored
    // instead of an empty rectangle.
    EXPECT_EQ(settings.value(Keys::normalGeometry).toRect(), firstRun);

    // Values stored by a run that kept none, without the geometry block beside them: the window
    // comes back where the first run's geometry puts it, not at its least size in a corner.
    const auto restoredFrom = [&](const QRect& stored) {
        // Without this key the restored place can come only from the normal geometry written
        // below.
        settings.remove(Keys::geometry);
        settings.setValue(Keys::maximized, false);
        settings.setValue(Keys::normalGeometry, stored);
        settings.sync();
        makeWindow();
        EXPECT_FALSE(window->isMaximized());
        // Copied before the closing, because the window no longer exists when the value is
        // compared and returned.
        const QRect shown = window->geometry();
        closeAsAPersonDoes();
        EXPECT_EQ(QSettings().value(Keys::normalGeometry).toRect(), shown) << "a real geometry is stored";
        return shown;
    };
    // This run is the yardstick: the bad values are compared with where the window really stood,
    // so a shift by the platform's frame affects both sides alike.
    const QRect fromFirstRun = restoredFrom(firstRun);
    for (const QRect& stored : {QRect(0, 0, -1, -1), QRect(0, 0, 20, 10)})
        EXPECT_EQ(restoredFrom(stored).topLeft(), fromFirstRun.topLeft()) << stored.width() << " x " << stored.height();
}

TEST_F(WindowLayoutTest, AStoredNormalGeometryOffTheScreenIsMovedInsideIt)
{
    const QRect area = screenArea();
    // Both wider than the window's least width.
    const QRect tooLarge(area.x() - 100, area.y() - 50, area.width() + 400, area.height() + 300);
    // On an area 800 wide at x 0 this spans x -390 to 390, so half of it is off the screen. Only x
    // should change: y and the height of 500 stay, given an area at least 540 high.
    const QRect halfOffLeft(area.x() - 390, area.y() + 40, area.width() - 20, 500);
    const QList<std::pair<QRect, QRect>> cases{{tooLarge, area},
                                               {halfOffLeft, QRect(area.x(), area.y() + 40, area.width() - 20, 500)}};
    for (const auto& [stored, expected] : cases) {
        // Starts each round without the values that the round before left in the settings.
        clearUserSettings();
        QSettings settings;
        settings.setValue(Keys::version, 0);
        settings.setValue(Keys::maximized, false);
        settings.setValue(Keys::normalGeometry, stored);
        settings.sync();
        makeWindow();
        EXPECT_FALSE(window->isMaximized());
        expectPlacedAt(window, expected);
        closeWindow();
    }
}

TEST_F(WindowLayoutTest, TheFloatingPanelsAndAFloatedPanelGetDefaultPlacesOnTheScreen)
{
    makeWindow();
    QCoreApplication::processEvents(); // the queued default placement
    const QRect area = screenArea();
    const QRect colour = window->colourWorkspace()->geometry();
    const QRect patch = window->patchProperties()->geometry();
    EXPECT_TRUE(area.contains(colour)) << "colour workspace";
    EXPECT_TRUE(area.contains(patch)) << "patch properties";
    // Apart, when the screen has room for them one below the other or side by side.
    const bool roomForBoth = colour.height() + patch.height() + 16 <= area.height()
                             || colour.width() + patch.width() + 16 <= area.width();
    if (roomForBoth)
        EXPECT_FALSE(colour.intersects(patch));

    // The finder starts in the dock and has no floating place yet, so this float has to find one
    // for it.
    GmSubWindow* finder = window->edgeFinder();
    finder->setFloating(true, false);
    ASSERT_TRUE(finder->isWindow());
    EXPECT_TRUE(area.contains(finder->geometry()));
    // Beside the floating column, when the screen leaves room for a column to its left (the
    // offscreen screen is too narrow beside the full-size Color Workspace).
    if (colour.left() - area.left() >= finder->width() + 8)
        EXPECT_FALSE(finder->geometry().intersects(colour));
}

// The panels' and bars' visibility after a run of Tab (false) and Shift+Tab (true) presses.
struct TabCase {
    QList<bool> keys;
    // 0 is everything shown, 1 panels and bars hidden, 2 only the panels hidden. From 1, Shift+Tab
    // goes straight to 2, and from 2, Tab goes straight to 1; repeating the same key returns to 0.
    int state;
};

TEST_F(WindowLayoutTest, TabHidesEverythingAndShiftTabOnlyThePanelsEachUndoingItselfOrTheOther)
{
    makeWindow();
    const TabCase cases[] = {
        {{false}, 1}, {{false, false}, 0}, {{false, true}, 2}, {{true}, 2}, {{true, true}, 0}, {{true, false}, 1},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        for (bool backward : c.keys)
            QTest::keyClick(window->imageView(), Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(window->hideState(), c.state);
        EXPECT_EQ(window->optionsBar()->isVisible(), c.state != 1);
        EXPECT_EQ(window->toolPalette()->isVisible(), c.state != 1);
        EXPECT_EQ(shownPanels(window), c.state == 0 ? dockedFour : QStringList());
        // Back to everything shown for the next case.
        if (c.state != 0)
            window->tabPressed(c.state == 2);
        // The expected states count from 0, so the test stops here if the key that undoes the
        // state did not bring the window back.
        ASSERT_EQ(window->hideState(), 0);
    }

    // A closed panel stays closed; Tab works from a panel too.
    window->blendingWindow()->toggleViewAction()->trigger();
    QTest::keyClick(window->tipWindow(), Qt::Key_Tab);
    EXPECT_EQ(window->hideState(), 1);
    // The second Tab shows the panels again; Edge Blending must be missing, as it was closed
    // before the hiding and not by it.
    QTest::keyClick(window->imageView(), Qt::Key_Tab);
    EXPECT_EQ(shownPanels(window), QStringList({"Navigator", "Edge Finding", "Tip"}));
}

TEST_F(WindowLayoutTest, PanelsAreListedInTheWindowMenuAndTheCutOutShowsOnWhite)
{
    makeWindow();
    EXPECT_EQ(entries(window->windowMenu()), QStringList({"Tip", "Navigator", "Edge Finding", "Edge Blending", "---",
                                                          "Options", "Color Workspace", "Patch Properties", "Tools"}));
    const QList<std::pair<GmSubWindow*, const char*>> shortcuts{
        {window->tipWindow(), "Ctrl+T"},     {window->navigatorWindow(), "F6"}, {window->edgeFinder(), "F7"},
        {window->blendingWindow(), "F8"},    {window->colourWorkspace(), "C"},  {window->patchProperties(), "F9"}};
    for (const auto& [panel, keys] : shortcuts)
        EXPECT_EQ(panel->toggleViewAction()->shortcut(), QKeySequence(keys)) << keys;
    EXPECT_EQ(window->toolPalette()->toggleViewAction()->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(window->optionsBar()->objectName(), "ToolBar:Options");
    // Compares the pointers: both must be one and the same action, so that its check mark and
    // shortcut cannot drift apart.
    EXPECT_EQ(window->patchPropertiesAction(), window->patchProperties()->toggleViewAction());

    // The cut-out is shown on the background picker's front swatch.
    ASSERT_NE(window->backgroundPicker(), nullptr);
    EXPECT_EQ(window->backgroundBrush(), window->backgroundPicker()->swatchBrush(0));
}

TEST_F(WindowLayoutTest, TheColourWorkspaceButtonShowsThePanelAndFollowsIt)
{
    makeWindow();
    QAction* button = window->colourWorkspaceButtonAction();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Color Workspace");
    EXPECT_FALSE(button->isChecked());
    button->trigger();
    EXPECT_TRUE(window->colourWorkspace()->isOpen());
    EXPECT_TRUE(button->isChecked());
    // Closes the panel itself, not through the button, to show that the button's check mark
    // follows the panel and not its own clicks.
    window->colourWorkspace()->close();
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(window->colourWorkspace()->isOpen());
}

// Records the escapes and keys the window hands the current tool.
class KeyRecordingTool : public RecordingTool {
public:
    using RecordingTool::RecordingTool;
    void escape() override { log_.append(QStringLiteral("escape")); }
    // Takes the key without its modifiers, so Esc is recorded as "Esc" however it was pressed.
    void keyEvent(QKeyEvent* event) override { log_.append(QKeySequence(event->key()).toString()); }
    QStringList log_;
};

TEST_F(WindowLayoutTest, EscapeInAFloatingPanelActsAsInTheWindow)
{
    makeWindow();
    // The base class gets this separate list for its own records, which leaves log_ with nothing
    // but escapes and keys.
    QStringList installs;
    KeyRecordingTool tool(QStringLiteral("Recorder"), &installs, 63);
    ASSERT_TRUE(tool.installSlot());
    for (GmSubWindow* panel : {static_cast<GmSubWindow*>(window->colourWorkspace()),
                               static_cast<GmSubWindow*>(window->patchProperties())}) {
        tool.log_.clear();
        panel->userShow();
        QTest::keyClick(panel, Qt::Key_Escape);
        EXPECT_EQ(tool.log_, QStringList({"escape", "Esc"})) << panel->windowTitle().toStdString();
    }
    // Another tool takes over before the local one goes out of scope, so that the current tool is
    // not an object that is being destroyed.
    window->defaultTool()->installSlot();
}

TEST_F(WindowLayoutTest, ATabActionAddedLaterGoesAfterTheOtherTabsInTheViewMenu)
{
    makeWindow();
    auto* extra = new QAction(QStringLiteral("Extra Tab"), window);
    emit window->imageView()->addTabAction(extra);
    const QList<QAction*> view = window->viewMenu()->actions();
    // Three tabs fill the places 0 to 2, so the new one lands at 3 and pushes the separator to 4.
    // The action list is a copy and had to be fetched after the signal.
    EXPECT_EQ(view.indexOf(extra), 3);
    EXPECT_EQ(view.at(4), window->viewTabSeparator());
}

} // namespace
