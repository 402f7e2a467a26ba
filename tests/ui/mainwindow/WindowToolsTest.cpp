// The window's tool set and keyboard: the tools in the menus, the brush-size keys, the Hand
// Tool on the space bar, Escape, Ctrl+. and Backspace, the fallback tools, the view tab a new
// tool shows and the Select Tool after a new patch. Keys and mouse go to the shown window.
#include "MainWindowFixture.h"

#include "app/FileHandler.h"
#include "model/GmRegion.h"
#include "support/RecordingTool.h"
#include "ui/common/GmSubWindow.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/BrushingTool.h"
#include "ui/tools/NoTool.h"
#include "ui/tools/PanTool.h"
#include "ui/tools/RegionBrushTool.h"
#include "ui/tools/RegionPolyTool.h"
#include "ui/tools/RegionRectTool.h"
#include "ui/tools/ZoomTool.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// Logs compared as one text, so that a failure prints them readably.
QString lines(const QStringList& log)
{
    return log.join(QStringLiteral(" | "));
}

// Records the window's calls of escape and keyEvent; its escape can hand over to another tool.
class KeyRecordingTool : public RecordingTool {
public:
    // The one list goes to the base class as well, so installs, uninstalls, escapes and keys stand
    // in a single log in the order they happened.
    KeyRecordingTool(const QString& title, QStringList* log, int tabs = ImageView::Workspace)
        : RecordingTool(title, log, tabs)
        , log_(log)
    {
    }

    void escape() override
    {
        // Logged before the handover, so that "escape" comes ahead of the uninstall and install
        // records that installSlot() causes.
        log_->append(title() + " escape");
        if (escapeTo)
            escapeTo->installSlot();
    }
    void keyEvent(QKeyEvent* event) override
    {
        // The modifier keys themselves go by as well (as on a keyboard); they say nothing here.
        if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
            return;
        // Press and release are told apart and the modifiers are kept, giving for example "First
        // press Ctrl+." for a test to compare as text.
        log_->append(QStringLiteral("%1 %2 %3")
                         .arg(title(), event->type() == QEvent::KeyPress ? "press" : "release",
                              QKeySequence(event->keyCombination()).toString()));
    }

    // Null means that escape is recorded and nothing else happens. The tool pointed to is not
    // owned and must still exist when escape is called.
    GmTool* escapeTo = nullptr;

private:
    // Not owned: the tests declare the list before the tool, so that it outlives the tool.
    QStringList* log_;
};

// Gives the tests a window ready for real input, ways to reach its canvas in image coordinates,
// and keys whose press and release can be sent apart, which holding Space needs.
class WindowTools : public MainWindowFixture {
protected:
    // The window shown and active, with a picture open.
    void openWindowWithPicture()
    {
        makeWindow();
        // A fixed size that gives the canvas room for the small picture and the points the mouse
        // is sent to.
        window->resize(900, 700);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // Shortcuts of a window work only while it is the active one, so a key sent earlier could
        // be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QImage pixels(120, 80, QImage::Format_RGB32);
        pixels.fill(qRgb(60, 140, 200));
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/tools.png");
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(pixels.save(path));
        window->fileHandler()->loadFile(path);
        // The picture may arrive only after pending work has run, hence the wait before the check
        // that it is there.
        ASSERT_TRUE(drain());
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        // The brushes and patch tools work on this tab, and canvas() is the one that belongs to
        // it.
        window->imageView()->workspaceAction()->trigger();
    }

    GmZoomWidget* canvas() const { return window->imageView()->workspace()->canvas(); }
    QPoint at(QPointF imagePoint) const
    {
        // From image to canvas coordinates. With the image drawn from (10, 10) at zoom 4, the
        // image point (20, 20) is at (90, 90). It reads the zoom at the time of the call, so
        // points must be taken after a zoom change has settled.
        return canvas()->imageRect().topLeft() + (imagePoint * canvas()->zoom()).toPoint();
    }

    // Keys go to the canvas, as when it has the focus; what it leaves reaches the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyPress(canvas(), key, modifiers);
    }
    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyRelease(canvas(), key, modifiers);
    }
    void autoRepeat(Qt::Key key)
    {
        // A held key repeats as pairs of release and press. The release matters here, since it
        // must not be taken for the end of the hold.
        for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            // The last argument marks the event as an auto-repeat, which is what sets it apart
            // from a real release and press; QTest::keyPress does not set it.
            QKeyEvent event(type, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(canvas(), &event);
        }
    }

    static GmTool* current() { return GmTool::currentTool(); }
    SelectTool* keepExact() const { return window->maskBrush(MaskBrush::KeepExact); }
};

TEST_F(WindowTools, TheToolsFillTheirMenusInOrderAndNoToolIsCurrentAtStart)
{
    makeWindow();
    EXPECT_EQ(entries(window->brushMenu()),
              QStringList({"Keep Exact Brush", "Delete Exact Brush", "Blend Exact Brush", "Erase Exact Brush",
                           "Keep Local Brush", "Delete Local Brush", "Blend Local Brush", "Erase Local Brush",
                           "Keep Global Brush", "Delete Global Brush", "Blend Global Brush", "Erase Global Brush"}));
    EXPECT_EQ(entries(window->patchMenu()),
              QStringList({"Rectangle Patch", "Polygon Patch", "Patch Brush", "---", "Delete Patch",
                           "Erase Mask in Patch", "Protect Patch", "Auto-Fill Patch with &Keep",
                           "Auto-Fill Patch with &Delete", "Preview Cut-out in Patch"}));
    // Skips the 13 entries in front and compares everything from there to the end, so an entry
    // added before these tools shifts the result and fails the check.
    EXPECT_EQ(entries(window->imageMenu()).mid(13),
              QStringList({"Preview Cut-out", "---", "Select Tool", "Clean Tool", "Forced Edge Tool", "Color Sampler"}));
    // Takes the last two entries, whatever number of tabs and zoom commands stand before them.
    EXPECT_EQ(entries(window->viewMenu()).mid(entries(window->viewMenu()).size() - 2),
              QStringList({"Hand Tool", "Zoom Tool"}));

    // Delete Forced Edge works anywhere in the window and is in no menu.
    QAction* deleteEdge = GmModel::instance()->deleteForcedEdgeAction();
    EXPECT_TRUE(window->actions().contains(deleteEdge));
    for (QMenu* menu : {window->imageMenu(), window->brushMenu(), window->patchMenu(), window->viewMenu()})
        EXPECT_FALSE(menu->actions().contains(deleteEdge));

    EXPECT_EQ(GmTool::currentTool(), window->defaultTool());
    // The start without a real tool is a tool of its own with its own action, so the exclusive
    // group has a checked action from the beginning.
    EXPECT_EQ(window->toolActionGroup()->checkedAction(), window->defaultTool()->action());
    EXPECT_TRUE(window->toolActionGroup()->isExclusive());
    for (QAction* action : window->brushMenu()->actions())
        EXPECT_EQ(action->actionGroup(), window->toolActionGroup()) << action->text().toStdString();

    EXPECT_EQ(window->increaseBrushSizeAction()->toolTip(), "Increase Brush Size (])");
    EXPECT_EQ(window->decreaseBrushSizeAction()->toolTip(), "Decrease Brush Size ([)");
}

TEST_F(WindowTools, ToolShortcutsWorkInTheWindow)
{
    openWindowWithPicture();
    // Neighbouring rows name different tools, so a key that does nothing leaves the wrong tool
    // current and fails its row.
    const struct {
        Qt::Key key;
        GmTool* tool;
    } keys[] = {{Qt::Key_K, keepExact()},
                {Qt::Key_H, window->handTool()},
                {Qt::Key_D, window->maskBrush(MaskBrush::DeleteExact)},
                {Qt::Key_Z, window->zoomTool()},
                {Qt::Key_A, window->selectTool()},
                {Qt::Key_R, window->rectanglePatchTool()}};
    for (const auto& k : keys) {
        QTest::keyClick(canvas(), k.key);
        EXPECT_EQ(current(), k.tool) << QKeySequence(k.key).toString().toStdString();
    }
}

TEST_F(WindowTools, BracketKeysChangeTheSharedBrushSizeWithinItsRangeWhateverToolIsCurrent)
{
    openWindowWithPicture();
    // Covers both ends of the range and the middle: 1 cannot go lower, 400 cannot go higher, and
    // 10 goes down by one to 9.
    const struct {
        int size;
        Qt::Key key;
        int expected;
    } cases[] = {{1, Qt::Key_BracketRight, 2}, {1, Qt::Key_BracketLeft, 1}, {400, Qt::Key_BracketRight, 400},
                 {10, Qt::Key_BracketLeft, 9}};
    // One tool that paints and one that does not, as the size is shared and the keys must work
    // with either. The list type is spelled out so that the two pointers share the base type.
    for (GmTool* tool : std::initializer_list<GmTool*>{keepExact(), window->handTool()}) {
        ASSERT_TRUE(tool->installSlot());
        for (const auto& c : cases) {
            BrushingTool::setBrushSize(c.size);
            // Makes sure the starting size was taken over as it is; otherwise the result after the
            // key would prove nothing.
            ASSERT_EQ(BrushingTool::brushSize(), c.size);
            QTest::keyClick(canvas(), c.key);
            EXPECT_EQ(BrushingTool::brushSize(), c.expected) << tool->name().toStdString() << " from " << c.size;
        }
    }
}

TEST_F(WindowTools, HoldingSpaceGivesTheHandToolUntilTheRelease)
{
    openWindowWithPicture();
    ASSERT_TRUE(keepExact()->installSlot());
    press(Qt::Key_Space);
    EXPECT_EQ(current(), window->handTool());
    // The tool to return to is remembered from the press to the release; a null kept tool means
    // that a release has nothing to bring back.
    EXPECT_EQ(window->keptTool(), keepExact());
    // Each call sends a release too. If that counted as letting go, the brush would come back
    // while Space is still down.
    autoRepeat(Qt::Key_Space);
    autoRepeat(Qt::Key_Space);
    EXPECT_EQ(current(), window->handTool()) << "auto-repeats change nothing";
    release(Qt::Key_Space);
    EXPECT_EQ(current(), keepExact());
    EXPECT_EQ(window->keptTool(), nullptr);

    // With the Hand Tool chosen, Space changes nothing and its release installs nothing.
    ASSERT_TRUE(window->handTool()->installSlot());
    press(Qt::Key_Space);
    EXPECT_EQ(window->keptTool(), nullptr);
    release(Qt::Key_Space);
    EXPECT_EQ(current(), window->handTool());

    // A tool chosen while Space is held stays.
    ASSERT_TRUE(keepExact()->installSlot());
    press(Qt::Key_Space);
    // Chosen through its action, as from a menu. The later release must then not bring back the
    // brush that was current before Space.
    window->zoomTool()->action()->trigger();
    release(Qt::Key_Space);
    EXPECT_EQ(current(), window->zoomTool());
    EXPECT_EQ(window->keptTool(), nullptr);

    // Shift+Space gives up the return.
    ASSERT_TRUE(keepExact()->installSlot());
    press(Qt::Key_Space);
    // A second press while the key is held, this time with Shift, drops the kept tool. Both
    // releases then find nothing to restore and the Hand Tool stays.
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(window->keptTool(), nullptr);
    release(Qt::Key_Space, Qt::ShiftModifier);
    release(Qt::Key_Space);
    EXPECT_EQ(current(), window->handTool());
}

TEST_F(WindowTools, ADragUnderWayWhenSpaceGoesDownPansFromThePointersPlaceThen)
{
    openWindowWithPicture();
    window->imageView()->zoomToSlot(4.0);
    // The points below depend on the zoom, so it must have arrived first. 4.0 has an exact binary
    // form, which makes the plain comparison reliable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas()->zoom() == 4.0; }));
    ASSERT_TRUE(keepExact()->installSlot());
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at({20, 20}));
    QTest::mouseMove(canvas(), at({30, 20}));
    // The real pointer is put where the drag has got to, because the mouse events sent to the
    // canvas need not move it. Either source then gives the pan the same starting point.
    QCursor::setPos(canvas()->mapToGlobal(at({30, 20})));
    // Watches from before Space goes down, so that the first pan recorded is the one that follows
    // the handover.
    QSignalSpy pans(window->handTool(), &PanTool::tellPan);
    press(Qt::Key_Space);
    ASSERT_EQ(current(), window->handTool());
    QTest::mouseMove(canvas(), at({35, 22}));
    ASSERT_GE(pans.count(), 1);
    // The pan is the old place minus the new one: 5 and 2 image pixels at zoom 4 give (-20, -8).
    // Counting from where the button went down, at (20, 20), would give (-60, -8).
    EXPECT_EQ(pans.at(0).at(0).toPoint(), at({30, 20}) - at({35, 22}));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at({35, 22}));
    release(Qt::Key_Space);
    EXPECT_EQ(current(), keepExact());
}

TEST_F(WindowTools, EscapeAndCtrlPeriodEscapeTheToolThenTheCurrentToolSeesTheKey)
{
    openWindowWithPicture();
    QStringList log;
    // Both tools write to one log, which makes the order across a handover visible.
    KeyRecordingTool first("First", &log);
    KeyRecordingTool second("Second", &log);
    // Escape and Ctrl+. first call the tool's escape and then pass on the key. Ctrl+Shift+. and a
    // plain period are ordinary keys and cause no escape.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, {"First escape", "First press Esc"}},
        {Qt::Key_Period, Qt::ControlModifier, {"First escape", "First press Ctrl+."}},
        {Qt::Key_Period, Qt::ShiftModifier | Qt::ControlModifier, {"First press Ctrl+Shift+."}},
        {Qt::Key_Period, Qt::NoModifier, {"First press ."}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(first.installSlot());
        // Cleared after the install, which may write a record of its own.
        log.clear();
        QTest::keyPress(canvas(), c.key, c.modifiers);
        EXPECT_EQ(lines(log), lines(c.expected));
    }

    // An escape that hands over: the key reaches the tool current afterwards.
    first.escapeTo = &second;
    ASSERT_TRUE(first.installSlot());
    log.clear();
    press(Qt::Key_Escape);
    // The whole path of one key press: First is told to escape, hands over to Second, and only
    // then is the key delivered, to the tool that is current by now.
    EXPECT_EQ(lines(log), lines({"First escape", "uninstall First(Second)", "install Second(First)",
                                 "Second press Esc"}));
    release(Qt::Key_Escape);
    // The release goes to Second as well, although First was current when the key went down.
    EXPECT_EQ(log.last(), "Second release Esc");

    // Escape in a floating panel acts as in the window.
    ASSERT_TRUE(first.installSlot());
    // Without this reset the escape from the panel would hand over to Second again, and the log
    // would show more than the two lines expected.
    first.escapeTo = nullptr;
    log.clear();
    window->colourWorkspace()->userShow();
    QTest::keyPress(window->colourWorkspace(), Qt::Key_Escape);
    EXPECT_EQ(lines(log), lines({"First escape", "First press Esc"}));

    // The tools' own escape: with nothing to drop, the Select Tool becomes current.
    ASSERT_TRUE(keepExact()->installSlot());
    QTest::keyClick(canvas(), Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(current(), window->selectTool());
}

TEST_F(WindowTools, BackspaceDeletesTheActivePatchWithoutAQuestionAndTheToolSeesTheKey)
{
    openWindowWithPicture();
    QStringList log;
    KeyRecordingTool tool("Tool", &log);
    ASSERT_TRUE(tool.installSlot());
    log.clear();
    press(Qt::Key_Backspace);
    // With no patch there is nothing to delete, yet the key still goes on to the tool.
    EXPECT_EQ(lines(log), "Tool press Backspace") << "no patch: only the tool";

    ASSERT_TRUE(window->rectanglePatchTool()->installSlot());
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at({10, 10}));
    QTest::mouseMove(canvas(), at({20, 15}));
    QTest::mouseMove(canvas(), at({40, 30}));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at({40, 30}));
    ASSERT_NE(GmModel::instance()->activeRegion(), nullptr);
    // Drawing a patch leaves another tool current, so the recording tool has to be installed again
    // to see the key.
    ASSERT_TRUE(tool.installSlot());
    log.clear();
    press(Qt::Key_Backspace);
    EXPECT_EQ(GmModel::instance()->activeRegion(), nullptr);
    EXPECT_TRUE(GmModel::instance()->regions().isEmpty());
    // The key is not used up by the deletion: the tool gets it in both cases, with and without a
    // patch.
    EXPECT_EQ(lines(log), "Tool press Backspace");
}

TEST_F(WindowTools, MakingEachKindOfPatchOpensBothPatchPanelsAndMakesTheSelectToolCurrent)
{
    openWindowWithPicture();
    // Presses at the first point, moves through the rest and lets go at the last one, so a path
    // needs at least two points to move at all.
    const auto drag = [&](const QList<QPointF>& path) {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, at(path.first()));
        for (const QPointF& point : path.mid(1))
            QTest::mouseMove(canvas(), at(point));
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at(path.last()));
    };
    // The mouse work is kept as a function, because it may run only after the row's tool has been
    // installed in the loop.
    const struct {
        const char* name;
        GmTool* tool;
        std::function<void()> make;
    } kinds[] = {
        {"rectangle", window->rectanglePatchTool(), [&] { drag({{10, 10}, {20, 15}, {40, 30}}); }},
        {"polygon", window->polygonPatchTool(),
         [&] {
             QTest::mouseClick(canvas(), Qt::LeftButton, {}, at({60, 10}));
             QTest::mouseClick(canvas(), Qt::LeftButton, {}, at({90, 10}));
             QTest::mouseClick(canvas(), Qt::LeftButton, {}, at({90, 40}));
             // The double click on the last corner ends the polygon; the clicks before it set its
             // corners.
             QTest::mouseDClick(canvas(), Qt::LeftButton, {}, at({90, 40}));
         }},
        {"brush", window->patchBrushTool(), [&] { drag({{20, 50}, {30, 55}, {50, 60}}); }},
    };
    GmSubWindow* const panels[] = {window->patchProperties(), window->colourWorkspace()};
    // The panels are closed at the start of each round, since the patch before has opened them and
    // the check would pass without the new patch doing anything.
    for (const auto& kind : kinds) {
        for (GmSubWindow* panel : panels)
            panel->closeViewSlot();
        ASSERT_TRUE(kind.tool->installSlot()) << kind.name;
        QSignalSpy created(kind.tool, &GmTool::userCreatedRegion);
        kind.make();
        // Exactly one signal for a whole gesture, so the polygon's single clicks must not report a
        // patch each.
        EXPECT_EQ(created.count(), 1) << kind.name;
        EXPECT_EQ(current(), window->selectTool()) << kind.name;
        for (GmSubWindow* panel : panels) {
            EXPECT_TRUE(panel->isOpen()) << kind.name << " " << panel->windowTitle().toStdString();
            EXPECT_TRUE(panel->isVisible()) << kind.name << " " << panel->windowTitle().toStdString();
        }
        // Lets the work started by this patch finish before the next one is drawn.
        ASSERT_TRUE(drain());
    }
    // One patch of each kind: making a new one does not replace those before it.
    EXPECT_EQ(GmModel::instance()->regions().size(), 3);
}

TEST_F(WindowTools, AToolThatCannotBeUsedGivesWayToTheSelectToolElseNoTool)
{
    openWindowWithPicture();
    QStringList log;
    RecordingTool tool("Tool", &log);
    ASSERT_TRUE(tool.installSlot());
    // Leaves a usable current tool alone, so it can be called without knowing whether a change is
    // needed.
    window->restoreTool();
    EXPECT_EQ(current(), &tool) << "a usable tool stays";

    tool.enabled = false;
    // Changing the flag alone tells nobody; this call makes the tool report its new state, upon
    // which the window switches.
    tool.setEnabledSlot();
    EXPECT_EQ(current(), window->selectTool());
    // A disabled tool refuses with false and leaves the current tool as it was.
    EXPECT_FALSE(tool.installSlot());
    EXPECT_EQ(current(), window->selectTool());

    // Without an image the Select Tool cannot be used either.
    ASSERT_TRUE(window->handTool()->installSlot());
    GmModel::instance()->closeImage();
    ASSERT_TRUE(drain());
    // Closing the image takes the Hand Tool away, and the Select Tool needs an image too, so the
    // tool that does nothing is what remains.
    EXPECT_EQ(current(), window->defaultTool());
    window->restoreTool();
    EXPECT_EQ(current(), window->defaultTool());
}

TEST_F(WindowTools, InstallToolForTakesTheToolElseTheSelectToolElseNoToolAsTheTabAllows)
{
    openWindowWithPicture();
    QStringList log;
    RecordingTool sourceOnly("Source only", &log, ImageView::Source);
    ImageView* view = window->imageView();
    // The tab decides. On Source the brush cannot work and neither can the Select Tool, hence the
    // default tool; the Zoom Tool works there and is taken. A null tool asks for the fallback
    // straight away.
    const struct {
        QAction* tab;
        GmTool* tool;
        GmTool* expected;
    } cases[] = {
        {view->workspaceAction(), window->handTool(), window->handTool()},
        {view->workspaceAction(), &sourceOnly, window->selectTool()},
        {view->sourceAction(), keepExact(), window->defaultTool()},
        {view->sourceAction(), window->zoomTool(), window->zoomTool()},
        {view->workspaceAction(), nullptr, window->selectTool()},
    };
    for (const auto& c : cases) {
        // The default tool first and the tab second: installing a tool can change the tab, so the
        // other order might not leave the tab this row asks for.
        ASSERT_TRUE(window->defaultTool()->installSlot());
        c.tab->trigger();
        window->installToolFor(c.tool);
        EXPECT_EQ(current(), c.expected) << c.tab->text().toStdString() << " "
                                         << (c.tool ? c.tool->name().toStdString() : "none");
    }
}

TEST_F(WindowTools, ANewToolShowsATabItWorksOnExceptWhileSpaceHoldsTheHandTool)
{
    openWindowWithPicture();
    ImageView* view = window->imageView();
    ASSERT_TRUE(window->defaultTool()->installSlot());
    view->sourceAction()->trigger();
    ASSERT_TRUE(window->handTool()->installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Source) << "the Hand Tool keeps the tab";
    // The brush does not work on the Source tab, so the window changes to one where it does; the
    // Hand Tool just before had no need to.
    ASSERT_TRUE(keepExact()->installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Workspace);

    // Space held over the Zoom Tool on the Source tab: a brush chosen meanwhile leaves the tab.
    ASSERT_TRUE(window->zoomTool()->installSlot());
    view->sourceAction()->trigger();
    press(Qt::Key_Space);
    // The brush would normally bring up the Workspace tab, as seen above. While Space is held, the
    // tab must stay under the user's pointer.
    ASSERT_TRUE(window->maskBrush(MaskBrush::DeleteExact)->installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Source);
    release(Qt::Key_Space);
}

TEST_F(WindowTools, TheZoomActionsAndTheZoomToolZoomThroughTheNavigatorUpToItsLimit)
{
    openWindowWithPicture();
    // A zoom may take effect only after events have run, so the condition is tried again with the
    // current zoom until it holds or the wait times out.
    const auto zoomSettles = [&](auto condition) { return QTest::qWaitFor([&] { return condition(canvas()->zoom()); }); };
    window->imageView()->zoomToSlot(1.0);
    ASSERT_TRUE(zoomSettles([](double zoom) { return zoom == 1.0; }));
    // As a new image leaves them; the Navigator reports only changes of its limits.
    window->zoomInAction()->setEnabled(true);
    window->zoomOutAction()->setEnabled(true);
    window->zoomInAction()->trigger();
    ASSERT_TRUE(zoomSettles([](double zoom) { return zoom > 1.0; }));
    // Kept as the mark the Zoom Tool's click has to exceed; comparing with 1.0 would pass without
    // the click.
    const double afterAction = canvas()->zoom();

    ASSERT_TRUE(window->zoomTool()->installSlot());
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, at({20, 20}));
    EXPECT_TRUE(zoomSettles([&](double zoom) { return zoom > afterAction; }));

    window->imageView()->zoomToSlot(16.0);
    ASSERT_TRUE(zoomSettles([](double zoom) { return zoom == 16.0; }));
    // 16 is the upper limit, so only the way in is closed.
    EXPECT_FALSE(window->zoomInAction()->isEnabled());
    EXPECT_TRUE(window->zoomOutAction()->isEnabled());
    window->zoomOutAction()->trigger();
    EXPECT_TRUE(zoomSettles([](double zoom) { return zoom < 16.0; }));
    // One step away from the limit is enough to allow zooming in again.
    EXPECT_TRUE(window->zoomInAction()->isEnabled());
}

TEST_F(WindowTools, ToolsThatClearTheColourHighlightAskTheWindow)
{
    openWindowWithPicture();
    QSignalSpy clears(window.data(), &TwMainWindow::colourHighlightClearRequested);
    ASSERT_TRUE(keepExact()->installSlot());
    // One request per installed brush; the count is then carried on, so the check after the Hand
    // and Zoom Tools still expects 1.
    EXPECT_EQ(clears.count(), 1);
    ASSERT_TRUE(window->handTool()->installSlot());
    ASSERT_TRUE(window->zoomTool()->installSlot());
    EXPECT_EQ(clears.count(), 1) << "the viewing tools keep the highlight";
}

} // namespace
