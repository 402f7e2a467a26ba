/*
 * Drives the real main window through its actions, menus, keys and signals, and checks what
 * becomes visible or where a request ends up. The window tests build their window with
 * makeWindow(), which takes a launch mode and, where needed, a setup: mode 0 is the stand-alone
 * program, 2 and 3 are plug-in starts. Loads and saves are followed by drain() before their
 * results are read. Modal boxes and dialogs block the call that opens them, so their answers are
 * arranged beforehand. A test that needs a second window closes the first, since one instance is
 * known at a time.
 */
#include "MainWindowFixture.h"

#include "BoxAnswers.h"

#include "app/FileHandler.h"
#include "app/TwAppPrefsDialog.h"
#include "app/UpdateNewsChecks.h"
#include "io/TwSourceImage.h"
#include "model/GmStatusArray.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "support/OpenedUrls.h"
#include "ui/common/FakeDock.h"
#include "ui/mainwindow/OpenAddress.h"
#include "ui/views/ImageView.h"
#include "ui/views/ViewOptions.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

using TwMainWindowTest = MainWindowFixture;

// Which launch modes have the action: mode 0 takes the All and StandAlone rows, a plug-in mode the
// All and PlugIn ones.
enum Made { All, StandAlone, PlugIn };
// Enabled before any image: yes, no, or left to the command-feedback slots (not checked).
enum Before { On, Off, Later };

// One expected action. The text is compared with its ampersand, and an empty shortcut means that
// the action must have none.
struct ActionRow {
    const char* text;
    const char* shortcut; // portable text of the first shortcut
    Made made;
    Before before;
};

// The rows stand in the order in which the window makes its actions, since the test compares them
// by position after dropping the rows of the other mode. In mode 2 the first three rows fall away
// and &Undo is expected first. Ctrl+S stands twice without a clash because no mode has both rows.
// A new action needs its row at the matching place here.
const ActionRow actionTable[] = {
    {"&Open...", "Ctrl+O", StandAlone, On},
    {"&Save", "Ctrl+S", StandAlone, Off},
    {"Save &As...", "", StandAlone, Off},
    {"&Undo", "Ctrl+Z", All, Off},
    {"&Redo", "Ctrl+Y", All, Off},
    {"&Cancel", "Ctrl+X", All, Off},
    {"&Workspace Settings...", "", All, On},
    {"Zoom &In", "Ctrl++", All, Off},
    {"Zoom &Out", "Ctrl+-", All, Off},
    {"&Fit on Screen", "Ctrl+0", All, Off},
    {"Actual Pixels", "Ctrl+Alt+0", All, Off},
    {"&Clean All", "", All, Later},
    {"Clean All &Keep", "", All, Later},
    {"Clean All &Delete", "", All, Later},
    {"Clean All &Blend", "", All, Later},
    {"Clean &Last Selection", "", All, Later},
    {"&Auto-Fill Image", "Ctrl+F", All, Later},
    // These two keys move to the patch's auto-fill while a patch is active.
    {"Auto-Fill with &Keep", "Ctrl+Shift+K", All, Off},
    {"Auto-Fill with &Delete", "Ctrl+Shift+D", All, Off},
    {"Create Cu&t-Out", "Ctrl+U", All, Later},
    {"&Close", "Ctrl+W", StandAlone, Off},
    {"E&xit Tarnwick 3", "Ctrl+Q", All, On},
    {"&Save and Apply", "Ctrl+S", PlugIn, Later},
    {"&Revert Mask", "", All, Later},
    {"Re&vert All", "", All, Later},
    {"&Load Project...", "Ctrl+Shift+O", All, On},
    {"Save &Project", "Ctrl+Shift+S", All, Off},
    {"Sa&ve Project As...", "", All, Off},
    {"Rever&t Project", "", All, Off},
    {"Show Object &Edges", "F2", All, Off},
    {"Tarnwick 3 &Help", "F1", All, On},
    {"&Tutorials", "", All, On},
    {"OsgroveTech Home Page", "", All, On},
    {"&Check for Updates", "", All, On},
    {"&Latest Tarnwick 3 News", "", All, On},
    {"&About Tarnwick 3...", "", All, On},
};

// Makes the window the active one, so that its shortcuts are live.
void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // A failed assertion leaves only this helper; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(TwMainWindowTest, MakesTheCommandActionsOfItsLaunchModeInOrderWithTheirShortcutsAndStartingStates)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        makeWindow(mode);
        QList<const ActionRow*> expected;
        for (const ActionRow& row : actionTable)
            if (row.made == All || row.made == (mode == 0 ? StandAlone : PlugIn))
                expected.append(&row);
        const QList<QAction*>& made = window->commandActions();
        // The sizes must agree first, because the loop reads both lists with one index.
        ASSERT_EQ(made.size(), expected.size());
        for (int i = 0; i < made.size(); ++i) {
            const ActionRow& row = *expected[i];
            SCOPED_TRACE(row.text);
            EXPECT_EQ(made[i]->text(), row.text);
            EXPECT_EQ(made[i]->parent(), window.data());
            EXPECT_EQ(made[i]->shortcut().toString(QKeySequence::PortableText), row.shortcut);
            if (row.before != Later) {
                EXPECT_EQ(made[i]->isEnabled(), row.before == On);
            }
            // Every action with one shortcut of its own shows it in its tool tip.
            if (made[i]->shortcuts().size() == 1 && !QByteArray(row.text).startsWith("Auto-Fill with")) {
                // The tip uses the platform's own spelling of the key, so the ending is built with
                // NativeText and not with the portable text of the table.
                EXPECT_TRUE(made[i]->toolTip().endsWith(
                    " (" + made[i]->shortcut().toString(QKeySequence::NativeText) + ")"));
            }
        }
        EXPECT_EQ(window->openAction() != nullptr, mode == 0);
        EXPECT_EQ(window->saveAndApplyAction() != nullptr, mode != 0);
        EXPECT_FALSE(window->showEdgesAction()->isChecked());
        closeWindow();
    }
}

TEST_F(TwMainWindowTest, ToolTipsNameTheCommandAndItsShortcut)
{
    makeWindow();
    const QString ctrl = QKeySequence("Ctrl+U").toString(QKeySequence::NativeText);
    EXPECT_EQ(window->generateMaskAction()->toolTip(), "Create Cut-out (" + ctrl + ")");
    EXPECT_EQ(window->openAction()->toolTip(),
              "Open (" + QKeySequence("Ctrl+O").toString(QKeySequence::NativeText) + ")");
    EXPECT_EQ(window->cancelAction()->toolTip(),
              "Cancel (" + QKeySequence("Ctrl+X").toString(QKeySequence::NativeText) + ")");
    // Zoom In has several keys, and then the tip names none of them.
    EXPECT_EQ(window->zoomInAction()->toolTip(), "Zoom In");

    QAction bare("Bare &Text");
    // The ampersand that marks the mnemonic is dropped from the tip: Bare &Text with F7 gives Bare
    // Text (F7).
    TwMainWindow::setShortcutWithTip(&bare, QKeySequence("F7"));
    EXPECT_EQ(bare.toolTip(), "Bare Text (F7)");

    // What's-this texts end with their help page link.
    EXPECT_TRUE(window->cleanKeepAction()->whatsThis().startsWith("<p><b>Clean All Keep</b></p>"));
    EXPECT_TRUE(window->cleanKeepAction()->whatsThis().contains("href=\"4-Tarnwick_Tools/Menus.htm\""));
    EXPECT_TRUE(window->generateMaskAction()->whatsThis().contains("2-Using_Tarnwick/Making_the_Cut-out.htm"));
}

TEST_F(TwMainWindowTest, KeysReachTheirActionsAnywhereInTheWindowWithNoMenuOpen)
{
    makeWindow();
    activate(window);
    // Without an image these actions start disabled, and a disabled action does not answer its
    // shortcut, so the test brings them to life itself.
    window->zoomInAction()->setEnabled(true);
    // Two steps to redo (there is no image, so each redo leaves the counts as they are).
    emit GmModel::instance()->lmUndoStackChanged(0, 2);
    window->saveAction()->setEnabled(true);

    QSignalSpy zoomIn(window->zoomInAction(), &QAction::triggered);
    // Plus and equals both count, with and without Ctrl, so zooming in also works without Shift on
    // keyboards that have both signs on one key. The keys go to the image view, a child, to show
    // that the shortcuts hold for the whole window.
    const QList<QKeyCombination> zoomKeys{Qt::Key_Plus, Qt::Key_Equal, Qt::ControlModifier | Qt::Key_Plus,
                                          Qt::ControlModifier | Qt::Key_Equal};
    for (QKeyCombination key : zoomKeys)
        QTest::keyClick(window->imageView(), key.key(), key.keyboardModifiers());
    // Four keys, four triggers: a key bound to two enabled actions would be ambiguous and trigger
    // neither.
    EXPECT_EQ(zoomIn.count(), 4);
    EXPECT_EQ(window->zoomInAction()->shortcut(), QKeySequence("Ctrl++")) << "the menu shows the first";
    window->zoomOutAction()->setEnabled(true);
    QSignalSpy zoomOut(window->zoomOutAction(), &QAction::triggered);
    QTest::keyClick(window->imageView(), Qt::Key_Minus);
    QTest::keyClick(window->imageView(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomOut.count(), 2);
    EXPECT_EQ(window->zoomOutAction()->shortcut(), QKeySequence("Ctrl+-"));

    QSignalSpy redo(window->redoAction(), &QAction::triggered);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(redo.count(), 2);
    window->redoAction()->setEnabled(false);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(redo.count(), 2) << "nothing to redo";

    QSignalSpy save(window->saveAction(), &QAction::triggered);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(save.count(), 1);

    // The keys go 1, 3, 2, so at least the last two steps move to another tab, whichever one was
    // shown at the start.
    const struct {
        Qt::Key key;
        ImageView::ViewTab tab;
    } tabs[] = {{Qt::Key_1, ImageView::Source}, {Qt::Key_3, ImageView::Cutout}, {Qt::Key_2, ImageView::Workspace}};
    for (const auto& t : tabs) {
        QTest::keyClick(window, t.key);
        EXPECT_EQ(window->imageView()->currentViewTab(), t.tab);
    }
}

TEST_F(TwMainWindowTest, CtrlSIsSaveAndApplyInThePlugInModes)
{
    makeWindow(2);
    activate(window);
    // The table above leaves the starting state of this action open, and a disabled action would
    // ignore Ctrl+S.
    window->saveAndApplyAction()->setEnabled(true);
    // The cut-out is current: Save and Apply has nothing to make and leaves at once.
    cutoutChangeMark = thread->changeCount();
    QSignalSpy apply(window->saveAndApplyAction(), &QAction::triggered);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(apply.count(), 1);
}

TEST_F(TwMainWindowTest, MenusHoldTheirEntriesInOrderForEachLaunchMode)
{
    makeWindow();
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Image", "&Brush", "&Patch", "&View", "&Window", "&Help"}));
    EXPECT_EQ(entries(window->fileMenu()),
              QStringList({"&Open...", "&Close", "&Save", "Save &As...", "&Revert Mask", "Re&vert All", "---",
                           "&Load Project...", "Save &Project", "Sa&ve Project As...", "Rever&t Project", "---",
                           "Recent &Files", "Recent Pro&jects", "---", "E&xit Tarnwick 3"}));
    EXPECT_EQ(entries(window->editMenu()), QStringList({"&Undo", "&Redo", "&Cancel", "---", "&Workspace Settings..."}));
    EXPECT_EQ(entries(window->imageMenu()),
              QStringList({"&Clean All", "Clean All &Keep", "Clean All &Delete", "Clean All &Blend",
                           "Clean &Last Selection", "---", "&Auto-Fill Image", "Auto-Fill with &Keep",
                           "Auto-Fill with &Delete", "---", "Create Cu&t-Out", "---", "Workspace Resolution",
                           // The tools' entries follow.
                           "Preview Cut-out", "---", "Select Tool", "Clean Tool", "Forced Edge Tool",
                           "Color Sampler"}));
    EXPECT_EQ(entries(window->resolutionMenu()), QStringList({"1:1", "1:2", "1:4", "1:8"}));
    // The first three entries are the image view's own tab actions, so they are compared as
    // objects below and only the rest by text.
    const QStringList view = entries(window->viewMenu());
    EXPECT_EQ(view.mid(3), QStringList({"---", "Show Object &Edges", "---", "Zoom &In", "Zoom &Out", "Actual Pixels",
                                        "&Fit on Screen", "---", "Hand Tool", "Zoom Tool"}));
    EXPECT_EQ(window->viewMenu()->actions().at(3), window->viewTabSeparator());
    EXPECT_EQ(window->viewMenu()->actions().mid(0, 3), window->imageView()->tabActions());
    EXPECT_EQ(entries(window->helpMenu()),
              QStringList({"Tarnwick 3 &Help", "&Tutorials", "OsgroveTech Home Page", "&Latest Tarnwick 3 News", "---",
                           "&Check for Updates", "---", "&About Tarnwick 3..."}));
    // Every entry made so far also lives on the window, so its shortcut works there.
    for (QAction* action : window->commandActions())
        EXPECT_TRUE(window->actions().contains(action)) << action->text().toStdString();
    closeWindow();

    makeWindow(3);
    EXPECT_EQ(entries(window->fileMenu()),
              QStringList({"&Save and Apply", "&Revert Mask", "Re&vert All", "---", "&Load Project...",
                           "Save &Project", "Sa&ve Project As...", "Rever&t Project", "---", "Recent Pro&jects",
                           "---", "E&xit Tarnwick 3"}));
    // A plug-in start has no list of recent files and the accessor gives null, so callers must
    // check it. Projects can still be loaded and keep their list.
    EXPECT_EQ(window->recentFilesMenu(), nullptr);
}

TEST_F(TwMainWindowTest, WithoutANewsPageThereIsNoNewsEntry)
{
    TwMainWindowSetup setup;
    // An empty page means that the action is not made at all, rather than made and disabled, so
    // newsAction() gives null.
    setup.product.newsPage.clear();
    makeWindow(0, setup);
    EXPECT_EQ(window->newsAction(), nullptr);
    EXPECT_FALSE(entries(window->helpMenu()).join("|").contains("News"));
}

TEST_F(TwMainWindowTest, RecentListsShowTheirPathsAndOpenTheChosenOneFromTheEventLoop)
{
    makeWindow();
    EXPECT_FALSE(window->recentFilesMenu()->isEnabled()) << "nothing opened yet";
    EXPECT_FALSE(window->recentProjectsMenu()->isEnabled());

    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths.append(writePicture(QStringLiteral("recent%1.png").arg(i)));
    paths[3] = writePicture("Salt & Pepper.png");
    window->recentFilesChanged(paths);
    EXPECT_TRUE(window->recentFilesMenu()->isEnabled());
    QStringList shown = paths;
    // A single ampersand in an action's text marks a mnemonic, so the menu doubles it: Salt &
    // Pepper.png is shown as Salt && Pepper.png. The path that opens is the undoubled one.
    shown[3].replace("&", "&&");
    EXPECT_EQ(entries(window->recentFilesMenu()), shown);

    QAction* chosen = window->recentFilesMenu()->actions().at(3);
    // Opening a file changes this very menu, so the open has to wait until the action has finished
    // emitting its signal. Hence nothing is open right after trigger(), and the event loop must
    // run before the file is.
    chosen->trigger();
    EXPECT_TRUE(openedFile().isEmpty()) << "not inside the menu's signal";
    ASSERT_TRUE(QTest::qWaitFor([] { return !openedFile().isEmpty(); }));
    EXPECT_EQ(openedFile(), paths[3]);
    ASSERT_TRUE(drain());

    // The handler's own list follows: the file opened is first.
    EXPECT_EQ(window->recentFilesMenu()->actions().at(0)->text(), shown[3]);
    window->recentFilesChanged({});
    EXPECT_FALSE(window->recentFilesMenu()->isEnabled());
    EXPECT_TRUE(window->recentFilesMenu()->actions().isEmpty());
}

TEST_F(TwMainWindowTest, TheResolutionMenuAndTheResolutionBoxFollowEachOther)
{
    makeWindow();
    QComboBox* box = window->viewOptions()->resolutionBox();
    const QList<QAction*> entries = window->resolutionActionGroup()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(window->resolutionActionGroup()->isExclusive());
    // The two must already agree before either is touched; entry i of the group belongs to item i
    // of the box.
    EXPECT_TRUE(entries[box->currentIndex()]->isChecked());

    entries[2]->trigger();
    EXPECT_EQ(box->currentText(), "1:4");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i]->isChecked(), i == 2);

    // Now the other direction: the box is changed and the menu follows. The group is exclusive, so
    // checking 1:2 unchecks 1:4.
    box->setCurrentText("1:2");
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[2]->isChecked());

    // Indices outside the group change nothing; a text that names no item selects none.
    window->syncResolutionMenuSlot(-1);
    window->syncResolutionMenuSlot(4);
    // The valid indices are 0 to 3, so -1 and 4 are the nearest ones outside.
    EXPECT_TRUE(entries[1]->isChecked());
    QAction stranger("1:3");
    window->syncResolutionComboSlot(&stranger);
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(TwMainWindowTest, TheStatusBarKeepsCancelProgressAndViewOptionsAndTheEdgesSwitchMatchesTheMenu)
{
    makeWindow();
    QStatusBar* bar = window->statusBar();
    EXPECT_EQ(window->cancelButton()->parentWidget(), bar);
    // The button takes its enabled state from its default action, so the disabled Cancel action is
    // what disables it.
    EXPECT_EQ(window->cancelButton()->defaultAction(), window->cancelAction());
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    EXPECT_EQ(window->progressBar()->minimum(), 0);
    EXPECT_EQ(window->progressBar()->maximum(), 100);
    EXPECT_EQ(window->viewOptions()->parentWidget(), bar);
    EXPECT_EQ(ViewOptions::instance(), window->viewOptions());
    EXPECT_FALSE(window->viewOptions()->edgesBox()->isEnabled()) << "no image yet";

    // A long message leaves the permanent widgets where they are.
    bar->showMessage(QString(400, QLatin1Char('x')));
    // Lets the status bar lay itself out for the long message before the widgets are looked at.
    QApplication::processEvents();
    EXPECT_TRUE(window->cancelButton()->isVisible());
    EXPECT_TRUE(window->progressBar()->isVisible());
    EXPECT_TRUE(window->viewOptions()->isVisible());

    // Both switches start disabled without an image, and a disabled check box ignores click() just
    // as a disabled action ignores trigger(), so each is enabled first.
    window->viewOptions()->setShowVectorEdgesEnabled(true);
    window->showEdgesAction()->setEnabled(true);
    QCheckBox* edges = window->viewOptions()->edgesBox();
    window->showEdgesAction()->setChecked(false);
    window->showEdgesAction()->trigger();
    EXPECT_TRUE(window->showEdgesAction()->isChecked());
    EXPECT_TRUE(edges->isChecked());
    edges->click();
    EXPECT_FALSE(edges->isChecked());
    EXPECT_FALSE(window->showEdgesAction()->isChecked());

    // The document paints with what the view options show.
    GmModel* model = GmModel::instance();
    EXPECT_FALSE(model->showsObjectEdges());
    edges->click();
    EXPECT_TRUE(model->showsObjectEdges());
    // The expected opacity is (position - 26) / 229. For 153 that is 127 / 229, about 0.555; the
    // position 255 set below gives 229 / 229, exactly 1.
    EXPECT_DOUBLE_EQ(model->maskOpacity(), (153.0 - 26) / 229);
    QSignalSpy recoloured(model, &GmModel::maskOpacityChanged);
    window->viewOptions()->opacitySlider()->setValue(255);
    EXPECT_EQ(model->maskOpacity(), 1.0);
    EXPECT_EQ(recoloured.count(), 1);
}

TEST_F(TwMainWindowTest, HelpTutorialsAndHomePageOpenValidAddresses)
{
    OpenedUrls browser;
    makeWindow();
    // The help pages installed beside the program: here a folder of the test's own.
    const QString help = IsolatedUserFolders::root() + "/Help";
    // An empty page is enough, because the help action only needs to find the file before it opens
    // the address.
    ASSERT_TRUE(QDir().mkpath(help));
    QFile page(help + "/About_Tarnwick.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QSettings().setValue("HelpRoot", help);
    window->helpAction()->trigger();
    // The setting is removed at once, so that it holds for the help action alone and does not stay
    // behind for other tests.
    QSettings().remove("HelpRoot");
    window->tutorialsAction()->trigger();
    window->homePageAction()->trigger();
    ASSERT_EQ(browser.urls.size(), 3);
    EXPECT_EQ(browser.urls[0], QUrl::fromLocalFile(help + "/About_Tarnwick.htm"));
    // No tutorials beside the program here: the product's page.
    EXPECT_EQ(browser.urls[1], QUrl("https://www.osgrovetech.example/tw_tutorials.htm"));
    EXPECT_EQ(browser.urls[2], QUrl("https://www.osgrovetech.example"));
    for (const QUrl& url : browser.urls)
        EXPECT_TRUE(url.isValid()) << url.toString().toStdString();
    // A path that begins with two slashes still makes a valid address, so isValid() alone would
    // not notice it.
    EXPECT_FALSE(browser.urls[0].path().startsWith("//"));
}

TEST_F(TwMainWindowTest, HelpThatIsNotInstalledIsNamedInABox)
{
    OpenedUrls browser;
    makeWindow();
    // No help pages beside the test program, as in a copy without them.
    const QString page = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/Help/About_Tarnwick.htm");
    // The test only means something if there is no such page, so a help page beside the test
    // program stops it here.
    ASSERT_FALSE(QFileInfo::exists(page));
    // Must exist before the trigger, which opens the box and returns only after it has been
    // answered.
    BoxAnswers boxes(QMessageBox::Ok);
    window->helpAction()->trigger();
    EXPECT_EQ(boxes.count, 1);
    EXPECT_TRUE(boxes.text.contains(page)) << boxes.text.toStdString();
    EXPECT_TRUE(browser.urls.isEmpty());
}

TEST_F(TwMainWindowTest, UpdateNewsAboutAndSettingsEntriesReachTheApplication)
{
    OpenedUrls browser;
    // The maker's site on this machine, where nothing listens: the start-up checks fail
    // without reaching outside.
    CompanyInfo company = CompanyInfo::instance();
    company.homeUrl = "https://127.0.0.1:9";
    UpdateNewsChecks checks(company);
    QWidget* aboutParent = nullptr;
    TwMainWindowSetup setup;
    setup.checks = &checks;
    setup.showAbout = [&](QWidget* parent) { aboutParent = parent; };
    makeWindow(0, setup);

    window->checkForUpdatesAction()->trigger();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0].toString(), UpdateNewsChecks::updateCheckUrl(company, ProductInfo::instance(),
                                                                           ProgramVersion::current()));
    // The signal is emitted directly, so the entry's reaction is tested whatever a real check
    // would answer.
    emit checks.newsAvailability(false);
    EXPECT_FALSE(window->newsAction()->isEnabled());
    emit checks.newsAvailability(true);
    EXPECT_TRUE(window->newsAction()->isEnabled());

    window->aboutAction()->trigger();
    EXPECT_EQ(aboutParent, window.data());

    // The settings dialog is modal over the window; only OK announces new settings.
    QSignalSpy changed(window.data(), &TwMainWindow::preferencesChanged);
    for (bool accept : {false, true}) {
        // The dialog runs its own event loop inside trigger(), so the answer is queued beforehand
        // and delivered there. Capturing accept by reference works because trigger() returns only
        // after the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TwAppPrefsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->parentWidget(), window.data());
            accept ? dialog->accept() : dialog->reject();
        });
        window->preferencesAction()->trigger();
    }
    EXPECT_EQ(changed.count(), 1);
    // The window was given checks and a callback that writes to a local, so it has to go before
    // this body ends and they are destroyed.
    closeWindow();
}

TEST(OpenAddress, LocalPathsBecomeFileUrlsAndOnlyWebAndFileAddressesOpen)
{
    // A plain path gets the file scheme, four slashes shrink to three, a web address passes
    // unchanged, and spaces come out as %20 because the comparison uses the fully encoded form.
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"/opt/tarnwick/Tutorials/index.htm", "file:///opt/tarnwick/Tutorials/index.htm"},
        {"file:///opt/tarnwick/Help/a.htm", "file:///opt/tarnwick/Help/a.htm"},
        {"file:////opt/tarnwick/Help/a.htm", "file:///opt/tarnwick/Help/a.htm"},
        {"https://help.example.com/tw/a.htm", "https://help.example.com/tw/a.htm"},
        {"/opt/My Help/a b.htm", "file:///opt/My%20Help/a%20b.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressUrl(c.address).toString(QUrl::FullyEncoded), c.url) << c.address;

    OpenedUrls browser;
    // A refused address returns false and does not reach the browser, whose list stays empty after
    // both calls.
    EXPECT_FALSE(openAddress(QString("smb://server/share/help.htm")));
    EXPECT_FALSE(openAddress(QString("javascript:alert(1)")));
    EXPECT_TRUE(browser.urls.isEmpty());
}

TEST_F(TwMainWindowTest, AStandAloneStartOpensTheFirstArgumentOnly)
{
    const QString first = writePicture("first.png");
    const QString second = writePicture("second.png", qRgb(1, 2, 3));
    TwMainWindowSetup setup;
    // The first entry is the program's own name, so the file to open is the second one; second.png
    // must be left alone.
    setup.arguments = {"tarnwick", first, second};
    makeWindow(0, setup);
    ASSERT_TRUE(drain());
    EXPECT_EQ(openedFile(), first);

    // A project named first is loaded as a project.
    const QString project = IsolatedUserFolders::root() + "/tmp/job.twpj";
    // This is the path that the request for a file name will get, so saving needs no dialog.
    hooks.saveAnswer = project;
    window->fileHandler()->projectSaveAsSlot();
    ASSERT_TRUE(drain());
    ASSERT_TRUE(QFileInfo::exists(project));
    closeWindow();
    // Nothing may be left open here, or the last check could pass on the picture from the first
    // window instead of the one that the project brings back.
    EXPECT_TRUE(openedFile().isEmpty());

    setup.arguments = {"tarnwick", project, second};
    makeWindow(0, setup);
    ASSERT_TRUE(drain());
    EXPECT_EQ(window->fileHandler()->projectPath(), QFileInfo(project).absoluteFilePath());
    EXPECT_EQ(openedFile(), first);
}

TEST_F(TwMainWindowTest, RevertProjectIsEnabledWhileTheWorkHasAProject)
{
    makeWindow();
    window->loadFile(writePicture("revert.png"));
    ASSERT_TRUE(drain());
    // The action is followed through one piece of work: off with only a picture, on once a project
    // is saved, off again after closing.
    QAction* revert = window->projectRevertAction();
    EXPECT_FALSE(revert->isEnabled()) << "no project yet";

    hooks.saveAnswer = IsolatedUserFolders::root() + "/tmp/revert.twpj";
    window->projectSaveAsAction()->trigger();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(revert->isEnabled()) << "saved: the work has a project to go back to";

    window->closeAction()->trigger(); // nothing painted: nothing asked
    ASSERT_TRUE(drain());
    EXPECT_FALSE(revert->isEnabled());
}

TEST_F(TwMainWindowTest, APlugInStartTakesTheHandedOverImagesNotTheArguments)
{
    const QString argument = writePicture("argument.png");
    const QString handed = writePicture("handed.png", qRgb(9, 9, 9));
    // The hand-over keeps the images until the window and the document have gone.
    const std::unique_ptr<TwSourceImage> source = TwSourceImage::fromFile(handed);
    const std::unique_ptr<TwSourceImage> result = TwSourceImage::fromFile(handed);
    TwMainWindowSetup setup;
    setup.arguments = {"tarnwick", argument};
    // The setup gets plain pointers and the two unique_ptr objects stay the owners, so the window
    // has to be closed before they go at the end of the test.
    setup.sourceImage = source.get();
    setup.resultImage = result.get();
    makeWindow(2, setup);
    ASSERT_TRUE(drain());
    EXPECT_EQ(openedFile(), handed);

    // Leaving records how: nothing asked (2), kept by Save and Apply (0), discarded (1).
    QImage keep(24, 16, QImage::Format_Indexed8);
    // Each pixel holds one mask status, so the fill below marks the whole image as Keep.
    keep.setColorCount(256);
    keep.fill(LmStatusKeep);
    // The order of the rows matters: a mask restored for one row stays for the next, so the row
    // without a mask comes first. NoButton means that no box may appear. Cancel is the one row
    // that answers false, and its disposition is 0.
    const struct {
        bool hasMask;
        bool confirmOnClose;
        QMessageBox::StandardButton press;
        bool answer;
        int disposition;
    } cases[] = {
        {false, true, QMessageBox::NoButton, true, 2},
        {true, false, QMessageBox::NoButton, true, 0},
        {true, true, QMessageBox::Cancel, false, 0},
        {true, true, QMessageBox::Discard, true, 1},
    };
    for (const auto& c : cases) {
        if (c.hasMask) {
            GmModel::instance()->statusArray()->restoreStatuses(keep);
            ASSERT_TRUE(drain());
        }
        hooks.setConfirmOnClose(c.confirmOnClose);
        // 7 is none of the expected values, so a disposition that was not written shows up as a
        // failure.
        app->setExitDisposition(7);
        int boxes = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // confirmDiscard() does not return while its box is open, so the timer looks for the
            // box every 10 ms from inside that box's event loop and presses the button.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->button(c.press)->click();
            }
        });
        answer.start(10);
        EXPECT_EQ(hooks.confirmDiscard("Unsaved changes"), c.answer);
        EXPECT_EQ(app->exitDisposition(), c.disposition);
        EXPECT_EQ(boxes, c.press == QMessageBox::NoButton ? 0 : 1);
    }
    closeWindow();
}

TEST_F(TwMainWindowTest, TheSplitterKeepsBothSidesAndGivesExtraWidthToTheView)
{
    makeWindow();
    QSplitter* splitter = window->mainSplitter();
    EXPECT_EQ(window->centralWidget(), splitter);
    EXPECT_EQ(splitter->objectName(), "Main Splitter");
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), window->imageView());
    EXPECT_EQ(splitter->widget(1), window->fakeDock());
    EXPECT_FALSE(splitter->isCollapsible(0));
    EXPECT_FALSE(splitter->isCollapsible(1));

    // A docked column gets no share of a wider window.
    auto* panel = new QWidget;
    panel->setMinimumSize(150, 100);
    window->fakeDock()->insertPanel(panel, 0);
    window->fakeDock()->show();
    window->showNormal();
    window->resize(900, 600);
    // Both measurements need a finished layout, so pending events are handled after each resize.
    QApplication::processEvents();
    const int dockWidth = window->fakeDock()->width();
    const int viewWidth = window->imageView()->width();
    window->resize(1200, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->fakeDock()->width(), dockWidth);
    // The window grows from 900 to 1200, and all 300 pixels go to the view.
    EXPECT_EQ(window->imageView()->width(), viewWidth + 300);

    // Dragging the handle to either end collapses neither side.
    splitter->setSizes({0, 1200});
    // A side that cannot collapse is held at its minimum size even when 0 is asked for.
    EXPECT_GT(splitter->sizes().at(0), 0);
    splitter->setSizes({1200, 0});
    EXPECT_GT(splitter->sizes().at(1), 0);
}

TEST_F(TwMainWindowTest, TheWindowIsKnownWhileItLivesAndForgottenWhenItGoes)
{
    EXPECT_EQ(TwMainWindow::instance(), nullptr);
    makeWindow();
    EXPECT_EQ(TwMainWindow::instance(), window.data());
    EXPECT_EQ(hooks.mainWindow(), window.data());
    EXPECT_EQ(window->windowTitle(), "Tarnwick 3");
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->iconSize(), QSize(24, 24));
    EXPECT_EQ(window->toolActionGroup()->parent(), window.data());

    window->close();
    QApplication::processEvents();
    // Closing only posts the deletion, and processEvents() called from here does not carry out
    // deferred deletions, so they are sent explicitly. After that the guarded pointer is null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "deleted on close";
    EXPECT_EQ(TwMainWindow::instance(), nullptr);
    EXPECT_EQ(hooks.mainWindow(), nullptr);
}

} // namespace
