/*
 * Checks a timer that follows a menu's hovered signal and asks for an entry's help once the entry
 * has been rested on for 700 ms. The fixture pops up a real menu, the tests emit hovered
 * themselves, and the scripted hooks record the actions whose help was asked for.
 */
#include "app/ShowMenuActionWhatsThis.h"
#include "tests/app/ScriptedHooks.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MenuHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = menu.addAction("Open...");
        second = menu.addAction("Save");
        timer.watchMenu(&menu);
        menu.popup(QPoint(10, 10));
    }

    ScriptedHooks hooks;
    ShowMenuActionWhatsThis timer;
    QMenu menu;
    QAction* first = nullptr;
    QAction* second = nullptr;
};

} // namespace

TEST_F(MenuHelpTest, OnlyAnEntryRestedOnFor700MsShowsItsHelp)
{
    emit menu.hovered(first);
    QTest::qWait(400);
    EXPECT_TRUE(hooks.helpShown.isEmpty());
    // Moving on restarts the countdown for the next entry.
    QElapsedTimer rest;
    rest.start();
    emit menu.hovered(second);
    // About 400 ms of the first countdown have passed, so without a restart only some 300 ms would
    // be left.
    EXPECT_GT(timer.remainingTime(), 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hooks.helpShown.isEmpty(); }, 5000));
    // The limit is 20 ms below the full time, to allow for a timer that fires slightly early.
    EXPECT_GE(rest.elapsed(), 680);
    EXPECT_EQ(hooks.helpShown, QList<QPointer<QAction>>{second});
    EXPECT_FALSE(timer.isActive());
}

TEST_F(MenuHelpTest, HidingTheMenuStopsTheCountdownAndTheFollowing)
{
    emit menu.hovered(first);
    ASSERT_TRUE(timer.isActive());
    menu.hide();
    EXPECT_FALSE(timer.isActive());
    emit menu.hovered(second); // no longer followed
    EXPECT_FALSE(timer.isActive());

    // Shown again, the menu is followed again.
    menu.popup(QPoint(10, 10));
    emit menu.hovered(second);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(MenuHelpTest, AnEntryRemovedDuringTheCountdownShowsNothing)
{
    emit menu.hovered(first);
    // Deleting the action also takes it off the menu. The slot is called directly instead of
    // waiting, and must notice that its entry is gone.
    delete first;
    timer.timeoutSlot();
    EXPECT_TRUE(hooks.helpShown.isEmpty());
}

TEST(MenuHelp, ARunHasOneTimerThatGoesWithTheApplication)
{
    ShowMenuActionWhatsThis* timer = ShowMenuActionWhatsThis::instance();
    EXPECT_EQ(ShowMenuActionWhatsThis::instance(), timer);
    EXPECT_EQ(timer->parent(), QCoreApplication::instance());
}
