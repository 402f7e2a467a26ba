/*
 * Drives the tip panel through its entries (static calls, the status and tips hooks, help events
 * sent to widgets, hovered menu entries and clicked links) and reads back the text it shows. Help
 * events go through QApplication::sendEvent, so application-wide event filters and the toolkit's
 * handing on to parents take part as they do for a real pointer. The fixture installs the hooks
 * and makes a new panel for each test. Within a test the panel keeps its text from step to step,
 * so an expectation that nothing changed leans on the step before it.
 */
#include "tests/ui/mainwindow/TipWindowFixture.h"

#include "app/ShowMenuActionWhatsThis.h"
#include "model/StatusAndTips.h"
#include "support/OpenedUrls.h"
#include "tests/ui/mainwindow/BoxAnswers.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TipWindowTest : public ::testing::Test, public TipWindowHost {};

// A button that records the help events reaching it.
class RecordingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // In order of arrival. An event that a filter takes before delivery leaves no entry.
    QList<QEvent::Type> helpEvents;

protected:
    bool event(QEvent* event) override
    {
        // Noted before the base class handles it, so an event the button then ignores, as it does
        // a tool tip event when it has no tool tip, still counts.
        if (event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis)
            helpEvents << event->type();
        return QPushButton::event(event);
    }
};

} // namespace

TEST_F(TipWindowTest, IsADockedResizablePanelNamedTipThatServesTheHooksWhileItLives)
{
    EXPECT_EQ(TipWindow::instance(), tip);
    EXPECT_EQ(tip->windowTitle(), "Tip");
    EXPECT_EQ(tip->objectName(), "DockWidget: Tip");
    EXPECT_FALSE(tip->floatsByDefault());
    EXPECT_EQ(tip->minimumHeight(), 120);
    EXPECT_EQ(tip->toggleViewAction()->shortcut(), QKeySequence("Ctrl+T"));

    StatusAndTips::current().showTipHtml("<p>Use the <b>Apply</b> button</p>");
    EXPECT_EQ(shown(), "Use the Apply button");
    // The same tags are markup in the HTML call and literal characters here.
    StatusAndTips::current().showTipPlainText("Brushing failed <b>here</b>");
    EXPECT_EQ(shown(), "Brushing failed <b>here</b>");

    delete tip;
    // The fixture's destructor deletes tip as well; null turns that into a no-op.
    tip = nullptr;
    // Both the static instance and the hooks have to let go of the deleted panel, or the calls
    // below would reach a dangling pointer.
    EXPECT_EQ(TipWindow::instance(), nullptr);
    EXPECT_EQ(hooks.tipDisplay(), nullptr);
    // Nothing to show them in: every way in is a no-op now.
    QAction action("Brush");
    action.setWhatsThis("<p>Brush</p>");
    TipWindow::showHtml("<p>late</p>");
    TipWindow::showPlainText("late");
    TipWindow::showObjectHelp(&action);
    StatusAndTips::current().showActionHelp(&action);
    QLabel label("help");
    label.setWhatsThis("<p>help</p>");
    hover(&label);
}

TEST_F(TipWindowTest, ActionHelpIsFlattenedWithTheShortcutInItsFirstParagraph)
{
    QAction brush("Brush");
    brush.setShortcut(QKeySequence("B"));
    brush.setWhatsThis("<p><b>Brush</b> paints the mask.</p><ul><li>Keep</li><li>Delete</li></ul>");
    StatusAndTips::current().showActionHelp(&brush);
    const QTextDocument* document = tip->textView()->document();
    // One block is the paragraph with the shortcut appended, the other holds the whole list.
    ASSERT_EQ(document->blockCount(), 2) << shown().toStdString();
    EXPECT_EQ(document->firstBlock().text(), "Brush paints the mask. (B)");
    // The list items share a block: each starts with a bullet, and U+2028, a line break inside a
    // block, separates them.
    EXPECT_EQ(document->lastBlock().text(), QString::fromUtf8("\u2022 Keep\u2028\u2022 Delete"));

    // Without help, or without an action, the panel keeps its text.
    QAction silent("Silent");
    // The shortcut is there to show that it does not count as help by itself: "(S)" alone must not
    // replace the text.
    silent.setShortcut(QKeySequence("S"));
    StatusAndTips::current().showActionHelp(&silent);
    StatusAndTips::current().showActionHelp(nullptr);
    EXPECT_EQ(document->firstBlock().text(), "Brush paints the mask. (B)");
}

TEST_F(TipWindowTest, AWidgetShowsTheNearestHelpUpToItsWindowWithTheMatchingShortcut)
{
    // A panel with help, a label without any inside it.
    TestPanel* panel = host.docked("Edges");
    panel->setWhatsThis("<p>Edge finding</p>");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Neither the label nor content has help, so the search has to climb past both to reach the
    // panel.
    auto* label = new QLabel("Radius");
    column->addWidget(label);
    panel->setWidget(content);

    auto* zoom = new QAction("Zoom", &host);
    zoom->setShortcut(QKeySequence("Z"));
    zoom->setWhatsThis("<p>Zoom</p>");
    auto* zoomButton = new QToolButton(&host);
    // Setting the default action also copies the action's what's-this text to the button, which
    // gets none of its own here.
    zoomButton->setDefaultAction(zoom);

    auto* withActions = new QWidget(&host);
    withActions->setWhatsThis("<p>Open</p>");
    withActions->addAction(new QAction("Open", withActions));
    withActions->actions().first()->setShortcut(QKeySequence("Ctrl+O"));
    withActions->addAction(new QAction("Other", withActions));
    // The second action has a shortcut too, so taking the last one instead of the first would show
    // Ctrl+P.
    withActions->actions().last()->setShortcut(QKeySequence("Ctrl+P"));

    auto* plain = new QWidget(&host);
    plain->setWhatsThis("<p>Plain</p>");

    const struct {
        const char* what;
        QWidget* widget;
        const char* shown;
    } cases[] = {
        {"label in a panel: the panel's help and toggle shortcut", label, "Edge finding (F6)"},
        {"tool button: its action's shortcut", zoomButton, "Zoom (Z)"},
        {"widget with actions: the first one's shortcut", withActions, "Open (Ctrl+O)"},
        {"widget without actions: no shortcut", plain, "Plain"},
    };
    // The expected texts all differ, so a hover that changed nothing would leave the previous
    // case's text and fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hover(c.widget);
        EXPECT_EQ(shown(), c.shown);
    }

    // The search stops at the window: a dialog over the host (which has help) has none.
    host.setWhatsThis("<p>Main window</p>");
    // The dialog has host as its parent but is a window itself; a search that followed parents
    // alone would go on to "Main window".
    QDialog dialog(&host);
    auto* field = new QLabel("Name", &dialog);
    hover(field);
    // "Plain" is what the last case above left in the panel.
    EXPECT_EQ(shown(), "Plain");
}

TEST_F(TipWindowTest, TheSameWidgetUpdatesOnceUntilSomethingElseWasShown)
{
    // Neither has a tool tip, so the toolkit hands each rest on to the host, which has help
    // of its own: that must replace neither the button's help nor the once-only rule.
    host.setWhatsThis("<p>Main window</p>");
    // Both buttons are locals with host as parent. They are destroyed before host, a fixture
    // member, and so leave its child list before it could delete them.
    QPushButton button("Apply", &host);
    button.setWhatsThis("<p>Apply, first</p>");
    QPushButton other("Reset", &host);
    other.setWhatsThis("<p>Reset</p>");

    hover(&button);
    EXPECT_EQ(shown(), "Apply, first");
    // The new text makes a second update visible; with the old text the check below could not tell
    // whether one happened.
    button.setWhatsThis("<p>Apply, second</p>");
    hover(&button);
    EXPECT_EQ(shown(), "Apply, first") << "the pointer still rests on the same button";

    // Text from another source ends the once-only rule, so the next hover over the same button
    // updates again.
    TipWindow::showPlainText("Brushing failed");
    hover(&button);
    EXPECT_EQ(shown(), "Apply, second");

    button.setWhatsThis("<p>Apply, third</p>");
    // Visiting another widget ends it too.
    hover(&other);
    hover(&button);
    EXPECT_EQ(shown(), "Apply, third");

    // An explicit request always updates.
    button.setWhatsThis("<p>Apply, fourth</p>");
    // The button was also the last widget hovered, so a tool tip event here would leave "Apply,
    // third" in place.
    send(&button, QEvent::WhatsThis);
    EXPECT_EQ(shown(), "Apply, fourth");
}

TEST_F(TipWindowTest, EveryTabOfATabBarShowsItsOwnHelp)
{
    // The tab bar sits in a widget with help of its own; a tab's help is not replaced by it.
    QWidget view(&host);
    view.setWhatsThis("<p>Image view</p>");
    QTabBar tabs(&view);
    tabs.addTab("Source");
    tabs.addTab("Cut-out");
    tabs.setTabWhatsThis(0, "<p>The source image</p>");
    tabs.setTabWhatsThis(1, "<p>The cut-out</p>");
    tabs.show();
    const QPoint source = tabs.tabRect(0).center();
    const QPoint cutout = tabs.tabRect(1).center();

    // One widget stands for both tabs, so the once-only rule has to tell them apart by position:
    // going from one tab to the other and back updates each time.
    hover(&tabs, source);
    EXPECT_EQ(shown(), "The source image");
    hover(&tabs, cutout);
    EXPECT_EQ(shown(), "The cut-out");
    hover(&tabs, source);
    EXPECT_EQ(shown(), "The source image");
    hover(&tabs, QPoint(-5, -5)); // beside every tab
    // With no tab at that point the text stays, and the view's own help does not take its place.
    EXPECT_EQ(shown(), "The source image");
}

TEST_F(TipWindowTest, AWhatsThisRequestIsConsumedAndEndsTheModeAToolTipNever)
{
    RecordingButton button("Apply", &host);
    button.setWhatsThis("<p>Apply</p>");
    RecordingButton bare("Bare", &host);

    QWhatsThis::enterWhatsThisMode();
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // True means accepted, although the button never gets the event, as its empty list below
    // shows.
    EXPECT_TRUE(send(&button, QEvent::WhatsThis));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(shown(), "Apply");
    EXPECT_TRUE(button.helpEvents.isEmpty()) << "no what's-this balloon";

    EXPECT_TRUE(send(&bare, QEvent::WhatsThis)) << "consumed even without help";
    // Tool tip events do go on to the widget. One entry in the button's list, not two, also
    // confirms that the earlier request was kept from it.
    hover(&button);
    hover(&bare);
    EXPECT_EQ(button.helpEvents, QList<QEvent::Type>{QEvent::ToolTip});
    EXPECT_EQ(bare.helpEvents, QList<QEvent::Type>{QEvent::ToolTip});
}

TEST_F(TipWindowTest, AMenuEntryShowsItsHelpOnlyAfterThePointerRestedOnIt)
{
    QMenu menu;
    QAction* open = menu.addAction("Open...");
    open->setWhatsThis("<p>Opens an image</p>");
    QAction* save = menu.addAction("Save");
    save->setWhatsThis("<p>Saves the cut-out</p>");
    save->setShortcut(QKeySequence("Ctrl+S"));
    TipWindow::showPlainText("before");
    ShowMenuActionWhatsThis timer;
    timer.watchMenu(&menu);
    menu.popup(QPoint(10, 10));

    emit menu.hovered(open);
    // 600 ms on the first entry are too short to show its help, and moving to the second drops it:
    // the text that comes in the end is that of Save.
    QTest::qWait(600);
    emit menu.hovered(save);
    EXPECT_EQ(shown(), "before");
    // Waits for a change rather than a fixed time. Had the help of Open come first, the wait would
    // end and the next check fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != "before"; }, 5000));
    EXPECT_EQ(shown(), "Saves the cut-out (Ctrl+S)");
    menu.hide();
}

TEST_F(TipWindowTest, LinksOpenInTheWebBrowserAndTheTextStays)
{
    // The root has no trailing slash, yet the relative link of the first case lands below it.
    // Plain URL resolution would replace the last segment, tarnwick3, instead of adding to it.
    QSettings().setValue("HelpRoot", "https://help.example.com/tarnwick3");
    QTemporaryDir folder;
    const QString installed = folder.filePath("index.htm");
    QFile page(installed);
    // Opening for writing creates the file; it can stay empty, as the case needs it only to exist.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString missing = folder.filePath("missing.htm");
    const struct {
        QString href;
        QString opened; // empty: refused, or a box names the missing page
    } cases[] = {
        {"4-Tarnwick_Tools/Force_Edge_Tool.htm", "https://help.example.com/tarnwick3/4-Tarnwick_Tools/Force_Edge_Tool.htm"},
        {"https://www.example.com/tutorials.htm", "https://www.example.com/tutorials.htm"},
        {QUrl::fromLocalFile(installed).toString(), QUrl::fromLocalFile(installed).toString()},
        {QUrl::fromLocalFile(missing).toString(), {}},
        {"smb://server/share/run.exe", {}},
        {"javascript:alert(1)", {}},
    };
    Browser* view = tip->textView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        TipWindow::showHtml(QString("<p>Draws edges.</p><p><a href=\"%1\">Learn More</a></p>").arg(c.href));
        // Taken before the click: a view that followed the link itself would have replaced this
        // content.
        const QString before = view->toHtml();
        // Both recorders are made inside the loop, so their counts belong to one link.
        OpenedUrls browser;
        BoxAnswers boxes(QMessageBox::Ok);

        // Click in the middle of the link.
        QTextCursor found = view->document()->find("Learn More");
        ASSERT_FALSE(found.isNull());
        QTextCursor middle(view->document());
        // Four characters into the ten of "Learn More", between r and n. cursorRect() is in
        // viewport coordinates, which is why the click goes to the viewport and not to the view.
        middle.setPosition(found.selectionStart() + 4);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(middle).center());

        if (!c.opened.isEmpty())
            EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(c.opened)});
        else
            EXPECT_TRUE(browser.urls.isEmpty());
        // Only the missing page is named in a box; refused schemes go to the log alone.
        EXPECT_EQ(boxes.count, c.href.endsWith("missing.htm") ? 1 : 0);
        if (boxes.count) {
            EXPECT_TRUE(boxes.text.contains(QDir::toNativeSeparators(missing))) << boxes.text.toStdString();
        }
        EXPECT_EQ(view->toHtml(), before);
    }
    // The setting is stored outside the fixture and would otherwise reach later tests.
    QSettings().remove("HelpRoot");
}
