/*
 * Checks how tools take over from one another and when they may be used. The fixtures collect what
 * the tools, the model, the help and the view report in a single list of strings, so a test can
 * compare the whole order of a switch as one line. Further groups feed signals and mouse events to
 * a tool to check its action and its gesture state. The last ones destroy tools and option panels
 * in either order, and replace the host to see what a tool asks of it. Lists are cleared after the
 * setup steps, so that just the step under test is compared.
 */
#include "support/DocumentFixture.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "ui/tools/NoTool.h"
#include "ui/views/ImageView.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

// A model with its command thread and options, and no image until a test opens one. The log
// holds the switch as the tools, the model and the options panel see it.
class GmToolTest : public DocumentFixture {
protected:
    GmToolTest()
    {
        QObject::connect(model(), &GmModel::toolChanged, &receiver,
                         [this](const GmTool* tool) { log.append("toolChanged " + tool->title()); });
    }

    // Joined into one standard string, so a failed comparison prints the whole sequence in
    // readable form.
    std::string logged() const { return log.join(" | ").toStdString(); }

    // Declared before the hooks, which keep its address, and before the receiver, whose
    // destruction cuts the connection to the model. Both are gone before the list is.
    QStringList log;
    HelpLoggingHooks hooks{&log};
    QObject receiver;
};

// A tool placed in a menu and on a button.
class PlacedTool : public GmTool {
public:
    PlacedTool(QWidget* menu, QWidget* button)
        : GmTool(testToolContext(), "Placed", "Placed", QIcon(), QString(), QString(), nullptr, menu, button)
    {
    }
    void install(GmTool* previous) override { GmTool::install(previous); }
    void uninstall(GmTool* next) override { GmTool::uninstall(next); }
};

TEST_F(GmToolTest, SelectingAToolRunsTheSwitchInItsOrder)
{
    RecordingTool a("A", &log);
    RecordingTool b("B", &log);

    EXPECT_TRUE(a.installSlot());
    EXPECT_EQ(logged(), "toolChanged A | help A | install A(null)");
    EXPECT_EQ(GmTool::currentTool(), &a);
    EXPECT_TRUE(a.action()->isChecked());

    log.clear();
    EXPECT_TRUE(b.installSlot());
    // The old tool leaves before the model announces the change, and the new one is installed
    // last. Each of the two is told about the other.
    EXPECT_EQ(logged(), "uninstall A(B) | toolChanged B | help B | install B(A)");
    EXPECT_EQ(GmTool::currentTool(), &b);
    EXPECT_TRUE(b.action()->isChecked());
    EXPECT_FALSE(a.action()->isChecked());
}

TEST_F(GmToolTest, TheCurrentToolsActionTriggeredAgainReinstallsItWhileInstallSlotLeavesIt)
{
    RecordingTool a("A", &log);
    ASSERT_TRUE(a.installSlot());

    log.clear();
    EXPECT_TRUE(a.installSlot());
    EXPECT_TRUE(log.isEmpty());

    // Triggering goes through the full switch with the tool as its own successor and predecessor.
    // A checkable action would be toggled off by a second trigger, so the check mark is tested as
    // well.
    a.action()->trigger();
    EXPECT_EQ(logged(), "uninstall A(A) | toolChanged A | help A | install A(A)");
    EXPECT_TRUE(a.action()->isChecked());
}

TEST_F(GmToolTest, ADisabledToolIsNeverSelected)
{
    RecordingTool a("A", &log);
    // The arguments after the log are the view tabs and the answer to whether the tool is enabled;
    // std::nullopt in other tests leaves that answer to the base class.
    RecordingTool off("Off", &log, 2, false);
    ASSERT_TRUE(a.installSlot());
    log.clear();

    EXPECT_FALSE(off.installSlot());
    EXPECT_EQ(GmTool::currentTool(), &a);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GmToolTest, WithoutAnImageOnlyToolsOfTheirOwnRuleAreEnabled)
{
    RecordingTool baseRule("Brush", &log, 2, std::nullopt);
    NoTool none{testToolContext()};
    // Actions are brought up to date by signals, so one is sent before the states are read.
    emit model()->tellImageChanged(nullptr); // as the closing of an image does

    EXPECT_FALSE(baseRule.action()->isEnabled());
    EXPECT_FALSE(baseRule.installSlot());
    EXPECT_TRUE(none.action()->isEnabled());
    EXPECT_TRUE(none.installSlot());
    EXPECT_EQ(GmTool::currentTool(), &none);

    // Opening an image has to enable the tool without a further signal from the test.
    ASSERT_NE(openFilled(QSize(40, 30), qRgb(90, 120, 200)), nullptr);
    EXPECT_TRUE(baseRule.action()->isEnabled());
    EXPECT_TRUE(baseRule.installSlot());
    EXPECT_EQ(GmTool::currentTool(), &baseRule);
}

TEST_F(GmToolTest, TheActionFollowsTheToolsRuleAtEveryModelAndThreadSignal)
{
    RecordingTool tool("Own Rule", &log, 2, true);
    EXPECT_FALSE(tool.action()->isEnabled()); // the base rule counts until the first signal

    const struct {
        const char* signal;
        std::function<void()> emitIt;
    } triggers[] = {
        {"image changed", [&] { emit model()->tellImageChanged(nullptr); }},
        {"active patch changed", [&] { emit model()->activeRegionChanged(nullptr, GmModel::Permanent); }},
        {"analysis changed", [&] { emit model()->smegChanged(); }},
        {"command thread state", [&] { emit thread->stateChanged(); }},
    };
    for (const auto& s : triggers) {
        // On comes before off: every round starts from a disabled action, so an enabled one can
        // only come from the signal just sent, and the second pass shows that the same signal also
        // disables it.
        for (bool enabled : {true, false}) {
            tool.enabled = enabled;
            s.emitIt();
            EXPECT_EQ(tool.action()->isEnabled(), enabled) << s.signal;
        }
    }
}

TEST_F(GmToolTest, NoToolStartsFromItsBaseRuleYetCanBeSelectedAtOnce)
{
    // The main window selects it while it builds the tools, before any model signal.
    NoTool none{testToolContext()};
    // Selection has to ask the tool's own rule and not the state of its action, which no signal
    // has updated yet.
    EXPECT_TRUE(none.installSlot());
    EXPECT_EQ(GmTool::currentTool(), &none);
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, the six lowest tab bits together.
    EXPECT_EQ(none.viewTabs(), 63);
    EXPECT_EQ(none.action()->text(), "No Tool");
    EXPECT_TRUE(none.action()->icon().isNull());
    EXPECT_TRUE(none.action()->shortcut().isEmpty());
    EXPECT_TRUE(none.action()->whatsThis().isEmpty());
    EXPECT_TRUE(qobject_cast<QLabel*>(none.optionsPage()));
}

TEST_F(GmToolTest, HelpAndToolTipFollowDescriptionAndShortcut)
{
    RecordingTool plain("Plain", &log);
    // Without a description there is no help text at all, not even the title that would head it.
    EXPECT_TRUE(plain.action()->whatsThis().isEmpty());
    EXPECT_TRUE(plain.action()->shortcut().isEmpty());

    RecordingTool described("Keep Exact Brush", &log, 2, true, "Shift+K", "<p>Paints Keep.</p>");
    EXPECT_EQ(described.action()->whatsThis(), "<p><b>Keep Exact Brush</b></p><p>Paints Keep.</p>");
    // Read from the portable form but shown in the platform's own, so the expected tool tip is
    // computed instead of written out.
    const QKeySequence shortcut("Shift+K", QKeySequence::PortableText);
    EXPECT_EQ(described.action()->shortcut(), shortcut);
    EXPECT_EQ(described.action()->toolTip(),
              "Keep Exact Brush (" + shortcut.toString(QKeySequence::NativeText) + ")");
    EXPECT_TRUE(described.action()->isCheckable());

    described.richTip("<p>Later.</p>");
    // A later description replaces the old one, while the title in bold stays in front.
    EXPECT_EQ(described.action()->whatsThis(), "<p><b>Keep Exact Brush</b></p><p>Later.</p>");
}

TEST_F(GmToolTest, TheActionJoinsTheMenuAndAToolBarOrPushButton)
{
    QMenu menu;
    QToolBar bar;
    QPushButton push;
    QLabel label;
    struct Place {
        // The widget offered to the tool, and whether the tool should add its action to it.
        QWidget* button;
        bool gets;
    };
    // Any widget can hold actions, so the label stays without one because the tool chooses by the
    // kind of widget.
    for (const Place& place : {Place{&bar, true}, Place{&push, true}, Place{&label, false}}) {
        PlacedTool tool(&menu, place.button);
        EXPECT_TRUE(menu.actions().contains(tool.action()));
        EXPECT_EQ(place.button->actions().contains(tool.action()), place.gets) << place.button->metaObject()->className();
    }
}

// The same with the image view the tools find and follow.
class GmToolOnView : public GmToolTest {
protected:
    GmToolOnView()
    {
        QObject::connect(&view, &ImageView::viewTabChanged, &receiver,
                         [this](ImageView::ViewTab tab) { log.append("tab " + QString::number(tab)); });
    }

    // Built after the log and destroyed before it, so tab changes can be recorded for as long as
    // the view exists.
    ImageView view{*GmModel::instance()};
};

TEST_F(GmToolOnView, SelectionShowsATabTheToolAllowsLast)
{
    RecordingTool brush("Brush", &log);
    RecordingTool everywhere("Everywhere", &log, 63);
    NoTool none{testToolContext()};
    // Starts on a tab that the brush does not allow, which forces the change of tab this test
    // looks for.
    view.cutoutAction()->trigger();
    log.clear();

    ASSERT_TRUE(none.installSlot());
    ASSERT_TRUE(brush.installSlot());
    // NoTool allows the current tab and writes no install or uninstall entries, so it shows up
    // only through the signal and the help. The tab changes after the brush is installed.
    EXPECT_EQ(logged(), "toolChanged No Tool | help No Tool | toolChanged Brush | help Brush | install Brush(No Tool) | tab 2");
    EXPECT_EQ(view.currentViewTab(), ImageView::Workspace);

    view.sourceAction()->trigger();
    log.clear();
    // Both tools allow all six tabs, so the view has to stay on Source.
    ASSERT_TRUE(everywhere.installSlot());
    ASSERT_TRUE(none.installSlot());
    EXPECT_FALSE(logged().find("tab") != std::string::npos) << logged();
    EXPECT_EQ(view.currentViewTab(), ImageView::Source);
}

TEST_F(GmToolOnView, TheToolFollowsTheTabForItsInputAndItsAction)
{
    RecordingTool brush("Brush", &log, 2, std::nullopt);
    ASSERT_NE(openFilled(QSize(20, 20), qRgb(1, 2, 3)), nullptr);
    ASSERT_TRUE(brush.installSlot());
    EXPECT_TRUE(brush.isAllowedOnViewTab());

    view.sourceAction()->trigger();
    // The brush allows tab 2 alone, the Workspace, and the view now shows Source.
    EXPECT_FALSE(brush.isAllowedOnViewTab());
    EXPECT_EQ(GmTool::currentTool(), &brush); // it stays current; the canvas refuses its input

    // A tab change re-evaluates the action: an image gone without a signal shows at the next.
    TwSourceImage* source = model()->sourceImage();
    TwSourceImage* output = model()->outputImage();
    // Takes the images away behind the model's back, without a signal, so the action stays enabled
    // until the tab changes.
    GmModelTestAccess::setImages(nullptr, nullptr);
    EXPECT_TRUE(brush.action()->isEnabled());
    view.cutoutAction()->trigger();
    EXPECT_FALSE(brush.action()->isEnabled());
    // The images were only hidden for the check and go back into the model before the fixture is
    // torn down.
    GmModelTestAccess::setImages(source, output);
}

// As in Qt's mouse events, button is the one that caused the event and buttons are those held
// after it. A release therefore no longer lists its own button, and a move has no causing button.
struct MouseStep {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
};

// The position is the same for every step, because the state follows the type and the buttons
// alone.
QMouseEvent mouseEvent(const MouseStep& step)
{
    return QMouseEvent(step.type, QPointF(3, 4), QPointF(3, 4), step.button, step.buttons, Qt::NoModifier);
}

struct MouseStateCase {
    const char* gesture;
    QList<MouseStep> steps;
    // The state expected after the last step, and below it the one expected as the state before.
    GmTool::MouseState state;
    GmTool::MouseState previous;
};

TEST_F(GmToolTest, TheMouseStateFollowsTheLeftButton)
{
    const MouseStep leftPress{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton};
    const MouseStep leftDouble{QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton};
    const MouseStep leftDrag{QEvent::MouseMove, Qt::NoButton, Qt::LeftButton};
    const MouseStep hover{QEvent::MouseMove, Qt::NoButton, Qt::NoButton};
    const MouseStep leftRelease{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton};
    const MouseStep rightPress{QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton};
    const MouseStep rightRelease{QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton};
    // Carries a held left button but is neither a press, a move nor a release, so its type alone
    // must make the tool ignore it.
    const MouseStep wheelLike{QEvent::Enter, Qt::NoButton, Qt::LeftButton};
    using S = GmTool::MouseState;
    // An event that counts moves the current state into the previous one, even when the state
    // stays the same: after two drag moves both are Dragging. An event that does not count must
    // leave both alone, so a right press during a drag keeps Dragging and Pressed. A drag whose
    // press was never seen stays Released.
    const QList<MouseStateCase> cases = {
        {"press", {leftPress}, S::Pressed, S::Released},
        {"first move of a drag", {leftPress, leftDrag}, S::Dragging, S::Pressed},
        {"later move of a drag", {leftPress, leftDrag, leftDrag}, S::Dragging, S::Dragging},
        {"drag released", {leftPress, leftDrag, leftRelease}, S::Released, S::Dragging},
        {"click", {leftPress, leftRelease}, S::Released, S::Pressed},
        {"double click", {leftPress, leftRelease, leftDouble}, S::Pressed, S::Released},
        {"release without a press", {leftRelease}, S::Released, S::Released},
        {"drag never seen pressed", {leftDrag, leftDrag}, S::Released, S::Released},
        {"hover after a press", {leftPress, hover}, S::Pressed, S::Released},
        {"right button", {rightPress, rightRelease}, S::Released, S::Released},
        {"right press during a drag", {leftPress, leftDrag, rightPress}, S::Dragging, S::Pressed},
        {"other events", {leftPress, wheelLike}, S::Pressed, S::Released},
    };
    for (const MouseStateCase& c : cases) {
        // A new tool for each case, so that no gesture carries over into the next.
        RecordingTool tool("T", &log);
        for (const MouseStep& step : c.steps) {
            QMouseEvent event = mouseEvent(step);
            tool.trackMouseState(&event);
        }
        EXPECT_EQ(tool.mouseState(), c.state) << c.gesture;
        EXPECT_EQ(tool.previousMouseState(), c.previous) << c.gesture;
    }
}

TEST_F(GmToolTest, SwitchesAndEscapeForgetTheGesture)
{
    RecordingTool a("A", &log);
    RecordingTool b("B", &log);
    ASSERT_TRUE(a.installSlot());
    // Both tools are put in the middle of a drag, although only the first is current. The switch
    // below must clear the one on being uninstalled and the other on being installed.
    for (RecordingTool* tool : {&a, &b}) {
        for (const MouseStep& step : {MouseStep{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                                      MouseStep{QEvent::MouseMove, Qt::NoButton, Qt::LeftButton}}) {
            QMouseEvent event = mouseEvent(step);
            tool->trackMouseState(&event);
        }
    }
    ASSERT_TRUE(b.installSlot());
    for (const RecordingTool* tool : {&a, &b}) {
        EXPECT_EQ(tool->mouseState(), GmTool::Released) << tool->title().toStdString();
        EXPECT_EQ(tool->previousMouseState(), GmTool::Released) << tool->title().toStdString();
    }

    QMouseEvent press = mouseEvent({QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton});
    b.trackMouseState(&press);
    // Escape alone has to end the gesture too, with no switch of tools and no release.
    b.escape();
    EXPECT_EQ(b.mouseState(), GmTool::Released);
}

TEST_F(GmToolTest, AToolDeletesItsPageOnceWhoeverGoesFirst)
{
    // Declared before the tool and so still alive when the tool is destroyed: this is the case
    // where the tool goes first.
    ToolOptions options;
    auto tool = std::make_unique<RecordingTool>("A", &log, 2, true, QString(), QString(), QIcon(), &options);
    // A guarded pointer, which turns null once the page is deleted, whoever deletes it.
    QPointer<QWidget> page = new QLabel("page");
    tool->giveOptionsPage(page);
    ASSERT_TRUE(tool->installSlot());
    ASSERT_EQ(options.pageStack()->indexOf(page), 0);

    tool.reset();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(options.pageStack()->count(), 0);
    // A destroyed tool must not stay behind as the current one.
    EXPECT_EQ(GmTool::currentTool(), nullptr);

    {
        // The opposite order: the panel is destroyed while the tool is installed and still knows
        // its page.
        auto panel = std::make_unique<ToolOptions>();
        RecordingTool survivor("B", &log, 2, true, QString(), QString(), QIcon(), panel.get());
        survivor.giveOptionsPage(new QLabel("page"));
        ASSERT_TRUE(survivor.installSlot());
        panel.reset(); // takes the page with it; the tool must not delete it again
        EXPECT_EQ(survivor.optionsPage(), nullptr);
    }
}

// A host that logs what a tool asks of it.
class LoggingHost : public ToolHost {
public:
    // Keeps only the address of the list, which must outlive the host.
    explicit LoggingHost(QStringList* log)
        : log_(log)
    {
    }
    void restoreTool() override { log_->append("restoreTool"); }
    void installToolFor(GmTool* tool) override { log_->append("installToolFor " + tool->title()); }
    void setViewTab(int viewTabs, ImageView::ViewTab preferred) override
    {
        // The tabs and the preferred tab are written as plain numbers, the first being a sum of
        // tab bits.
        log_->append(QStringLiteral("setViewTab %1 %2").arg(viewTabs).arg(preferred));
    }
    void clearColourHighlight() override { log_->append("clearColourHighlight"); }
    // This host has no view, so what a tool wants of the tabs can be seen only through
    // setViewTab().
    ImageView* imageView() const override { return nullptr; }

private:
    QStringList* log_;
};

// A tool of the Source and Cut-out tabs, usable while `usable` says so.
class HostedTool : public GmTool {
public:
    // Keeps a pointer to the flag and not its value, so a test can change the answer after the
    // tool is made. The braces build the tool's context from the model, the command thread and the
    // given host.
    HostedTool(ToolHost& host, const bool* usable)
        : GmTool({*GmModel::instance(), LorimatThread::instance(), host}, "Hosted", "Hosted", QIcon(), QString(),
                 QString())
        , usable_(usable)
    {
    }
    bool isEnabled() const override { return *usable_; }
    int viewTabs() const override { return ImageView::Source | ImageView::Cutout; }
    ImageView::ViewTab preferredViewTab() const override { return ImageView::Cutout; }
    void install(GmTool* previous) override { GmTool::install(previous); }
    void uninstall(GmTool* next) override { GmTool::uninstall(next); }

private:
    const bool* usable_;
};

TEST_F(GmToolTest, AToolAsksTheHostItWasMadeWithForItsTabAndForAnotherToolWhenItCannotBeUsed)
{
    QStringList asked;
    LoggingHost host(&asked);
    bool usable = true;
    // Declared last and so destroyed first, while the host and the flag it refers to still exist.
    HostedTool tool(host, &usable);

    ASSERT_TRUE(tool.installSlot());
    // Source is 1 and Cutout is 4, so the allowed tabs add up to 5 and the preferred one is 4.
    EXPECT_EQ(asked, QStringList({"clearColourHighlight", "setViewTab 5 4"}));

    asked.clear();
    usable = false;
    // Called directly in place of a signal. Changing the flag by itself tells the tool nothing.
    tool.setEnabledSlot();
    EXPECT_FALSE(tool.action()->isEnabled());
    EXPECT_EQ(asked, QStringList({"restoreTool"})) << "the current tool stopped being usable";

    asked.clear();
    EXPECT_FALSE(tool.installSlot());
    // The refusal does more than return false: the host is asked again for another tool, while
    // neither the highlight nor the tab is touched.
    EXPECT_EQ(asked, QStringList({"restoreTool"})) << "an unusable tool is refused";
}

} // namespace
