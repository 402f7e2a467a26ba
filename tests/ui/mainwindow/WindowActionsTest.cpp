// The window's actions as their rows declare them: which launch modes make a row, its texts,
// keys and help, what it triggers, and which changes apply its enabled rule.
#include "MainWindowFixture.h"

#include "ui/common/GmAction.h"
#include "ui/mainwindow/WindowActions.h"

#include <QAction>
#include <QObject>

namespace {

// Counts the triggers of the Open row. It stands outside the fixture because the row's lambda
// captures nothing, and it is not reset between tests, so a test sets it to 0 before counting.
int triggeredCount = 0;

// True as soon as the state reports a mask of some status; 0 means none.
bool anyMask(const WindowActionState& state)
{
    return state.masks != 0;
}

bool imageOpen(const WindowActionState& state)
{
    return state.imageOpen;
}

// Fields left out of a row keep their defaults: without madeIn it is made in both launch modes,
// and without an enabled rule no update touches it. In texts %1 stands for the product and %2 for
// the maker; in the help of CleanKeep %1 is the row's subject instead. Several keys are separated
// by semicolons.
const WindowActionRow rows[] = {
    {.id = WindowAction::Open, .text = "&Open %1...", .shortcuts = "Ctrl+O", .toolTip = "Open it",
     .icon = ":images/open_folder.png", .whatsThis = "<p>Opens</p>", .madeIn = MadeIn::StandAlone,
     .triggered = [](const WindowActionTargets&) { ++triggeredCount; }},
    {.id = WindowAction::SaveAndApply, .text = "&Save and Apply", .madeIn = MadeIn::PlugIn},
    {.id = WindowAction::ZoomIn, .text = "Zoom &In", .shortcuts = "Ctrl++; +", .enabled = imageOpen,
     .follows = ImageChange},
    {.id = WindowAction::CleanKeep, .text = "Clean All &Keep", .whatsThis = "<p>Clean All %1</p>",
     .subject = "Keep", .helpPage = "Menus.htm", .enabled = anyMask, .follows = MaskChange},
    {.id = WindowAction::HomePage, .text = "%2 Home Page, %1", .checkable = true},
    {.id = WindowAction::News, .text = "News", .needsNewsPage = true},
};

// Tests a second set of actions, built from the rows above and owned by parent, beside those that
// the window made for itself. The window is there to supply the trigger targets.
class WindowActionsTest : public MainWindowFixture {
protected:
    WindowActionsTest() { makeWindow(); }

    // The targets refer to the fixture's window and its parts. Each test keeps the result in a
    // local, so it goes before the window and parent do.
    std::unique_ptr<WindowActions> make(bool standAlone, bool newsPage)
    {
        const WindowActionTargets targets{*window, *window->fileHandler(), *window->imageView(), *GmModel::instance(), nullptr};
        return std::make_unique<WindowActions>(rows, WindowActions::Setup{"Product", "Maker", standAlone, newsPage},
                                               parent, targets);
    }

    QObject parent;
};

TEST_F(WindowActionsTest, EachLaunchModeMakesItsRowsInTheirOrder)
{
    struct Case {
        bool standAlone;
        bool newsPage;
        QList<WindowAction> made;
    };
    // News needs a news page, and Open and Save and Apply replace each other with the launch mode.
    const Case cases[] = {
        {true, true, {WindowAction::Open, WindowAction::ZoomIn, WindowAction::CleanKeep, WindowAction::HomePage,
                      WindowAction::News}},
        {false, false, {WindowAction::SaveAndApply, WindowAction::ZoomIn, WindowAction::CleanKeep,
                        WindowAction::HomePage}},
    };
    for (const Case& c : cases) {
        const auto actions = make(c.standAlone, c.newsPage);
        ASSERT_EQ(actions->made().size(), c.made.size());
        for (int i = 0; i < c.made.size(); ++i) {
            EXPECT_EQ(actions->made()[i], actions->action(c.made[i]));
            EXPECT_EQ(actions->made()[i]->parent(), &parent);
        }
        EXPECT_EQ(actions->action(WindowAction::Exit), nullptr) << "a row not in the table";
    }
}

TEST_F(WindowActionsTest, TheRowGivesTextsKeysHelpAndTrigger)
{
    const auto actions = make(true, false);
    QAction* open = actions->action(WindowAction::Open);
    EXPECT_EQ(open->text(), "&Open Product...");
    EXPECT_EQ(open->toolTip(), "Open it (" + QKeySequence("Ctrl+O").toString(QKeySequence::NativeText) + ")");
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_EQ(open->whatsThis(), "<p>Opens</p>");
    EXPECT_NE(qobject_cast<GmAction*>(open), nullptr) << "an action with keys is a GmAction";
    triggeredCount = 0;
    open->trigger();
    EXPECT_EQ(triggeredCount, 1);

    QAction* zoomIn = actions->action(WindowAction::ZoomIn);
    EXPECT_EQ(zoomIn->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl++"), QKeySequence("+")}));
    EXPECT_EQ(zoomIn->toolTip(), "Zoom In") << "several keys: none in the tip";

    QAction* clean = actions->action(WindowAction::CleanKeep);
    EXPECT_TRUE(clean->whatsThis().startsWith("<p>Clean All Keep</p>"));
    EXPECT_TRUE(clean->whatsThis().contains("Menus.htm"));
    EXPECT_EQ(qobject_cast<GmAction*>(clean), nullptr);

    QAction* home = actions->action(WindowAction::HomePage);
    // %2 comes before %1 in this row, so the markers are filled by number and not by position.
    EXPECT_EQ(home->text(), "Maker Home Page, Product");
    EXPECT_TRUE(home->isCheckable());
}

TEST_F(WindowActionsTest, AnEnabledRuleIsAppliedOnlyAfterAChangeItFollows)
{
    const auto actions = make(true, false);
    QAction* zoomIn = actions->action(WindowAction::ZoomIn);
    QAction* clean = actions->action(WindowAction::CleanKeep);
    QAction* open = actions->action(WindowAction::Open);
    WindowActionState state; // no image, no mask

    // The state has no image, yet Zoom In stays enabled: a rule is run only for changes that its
    // row follows, here ImageChange. The Clean row follows MaskChange and is turned off.
    actions->updateEnabled(MaskChange, state);
    EXPECT_TRUE(zoomIn->isEnabled()) << "the image rule does not follow mask changes";
    EXPECT_FALSE(clean->isEnabled());

    actions->updateEnabled(ImageChange, state);
    EXPECT_FALSE(zoomIn->isEnabled());

    state.imageOpen = true;
    state.masks = LmStatusKeep;
    actions->updateEnabled(AllChanges, state);
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_TRUE(clean->isEnabled());

    open->setEnabled(false);
    // Even an update for all changes, with an image and a mask present, must not switch Open back
    // on.
    actions->updateEnabled(AllChanges, state);
    EXPECT_FALSE(open->isEnabled()) << "a row without a rule is left alone";
}

} // namespace
