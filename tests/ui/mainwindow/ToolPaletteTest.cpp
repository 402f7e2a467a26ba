/*
 * Builds a two-column palette in a shown main window and checks where items land in its grid, how
 * its buttons answer clicks, and how its state is saved, restored and temporarily hidden. Layout
 * checks read each item's cell (row, column, row span, column span) back from the QGridLayout.
 * State checks work on the raw ten-byte record: x and y as four-byte big-endian integers, then one
 * byte for open and one for was floating. Warnings and opened links are caught by process-wide Qt
 * handlers, which have to be put back after use.
 */
#include "support/GridCell.h"
#include "ui/common/ToolPaletteButton.h"
#include "ui/mainwindow/ToolPalette.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QStyleHints>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

// Receives the links the palette hands to the desktop services.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by the name of the slot, so the class needs Q_OBJECT and
    // the moc include at the end.
    void open(const QUrl& url) { opened << url; }
};

namespace {

// Collects qWarning texts while it exists.
class WarningCatcher {
public:
    // Keeps the handler it replaces for the destructor to put back, so catchers have to end in the
    // reverse order of their making.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // Static because the message handler is a plain function with no object to reach. The list
    // outlives each catcher, so SetUp() empties it.
    static QStringList& warnings()
    {
        static QStringList caught;
        return caught;
    }

private:
    // Other message types are dropped and nothing is passed on to previous_, so a catcher also
    // silences Qt's output while it exists.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            warnings() << text;
    }
    QtMessageHandler previous_;
};

class ToolPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 500);
        // A docked palette counts as visible only while its window is shown.
        window.show();
        WarningCatcher::warnings().clear();
    }

    QGridLayout* grid() const { return palette->widget()->findChild<QGridLayout*>(); }
    GridCell cellOf(QWidget* item) const { return gridCellOf(*grid(), item); }
    // The window owns the action, so tests need not delete it.
    QAction* tool(const QString& name)
    {
        auto* action = new QAction(name, &window);
        action->setCheckable(true);
        return action;
    }

    QMainWindow window;
    QMenu menu;
    // Declared last because its initialiser takes the addresses of window and menu. Docked in
    // window, it is deleted with it as a child.
    ToolPalette* palette = new ToolPalette(2, &window, &menu, "F5");
};

TEST_F(ToolPaletteTest, IsTheToolsDockOfTheLeftArea)
{
    EXPECT_EQ(palette->objectName(), "DockWidget: Tools");
    EXPECT_EQ(window.dockWidgetArea(palette), Qt::LeftDockWidgetArea);
    EXPECT_EQ(palette->allowedAreas(), Qt::LeftDockWidgetArea);
    EXPECT_EQ(palette->toggleViewAction()->text(), "Tools");
    EXPECT_EQ(palette->toggleViewAction()->shortcut(), QKeySequence("F5"));
    EXPECT_TRUE(menu.actions().contains(palette->toggleViewAction()));

    // With neither window nor menu the palette floats from the start. It has no parent to delete
    // it and lives on the stack.
    ToolPalette alone(2, nullptr, nullptr, QString());
    EXPECT_TRUE(alone.isFloating());
    EXPECT_TRUE(alone.toggleViewAction()->shortcut().isEmpty());
}

TEST_F(ToolPaletteTest, FillsTheGridRowByRowAndWarnsAboutItemsThatDoNotFit)
{
    WarningCatcher catcher;
    QList<QWidget*> buttons;
    for (int i = 0; i < 5; ++i)
        buttons << palette->addAction(tool(QString("Tool %1").arg(i)));
    palette->addSeparator();
    ToolPaletteButton* afterSeparator = palette->addAction(tool("After"));
    ToolPaletteButton* second = palette->addAction(tool("Second"));
    ToolPaletteButton* wide = palette->addAction(tool("Wide"), 1, 2);
    ToolPaletteButton* tall = palette->addAction(tool("Tall"), 2, 2);
    ToolPaletteButton* below = palette->addAction(tool("Below"));

    // Button i lands in row 1 + i / 2, column i % 2: button 3 in row 2, column 1, and button 4 in
    // row 3, column 0.
    const QList<GridCell> expected{{1, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {3, 0, 1, 1}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cellOf(buttons[i]), expected[i]) << "button " << i;
    // Row 3 holds only the fifth button, yet the separator starts row 4 and leaves the cell at row
    // 3, column 1 empty.
    auto* separator = qobject_cast<QFrame*>(grid()->itemAtPosition(4, 0)->widget());
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->frameShape(), QFrame::HLine);
    EXPECT_EQ(cellOf(separator), (GridCell{4, 0, 1, 2}));
    // Lets the layout give the new items their geometry, which the width check reads.
    QApplication::processEvents();
    EXPECT_GE(separator->width(), buttons[1]->geometry().right() - buttons[0]->x()) << "the line spans the row";
    EXPECT_EQ(cellOf(afterSeparator), (GridCell{5, 0, 1, 1}));
    EXPECT_EQ(cellOf(second), (GridCell{5, 1, 1, 1}));
    EXPECT_EQ(cellOf(wide), (GridCell{6, 0, 1, 2})) << "a full row fits without a warning";
    EXPECT_EQ(cellOf(tall), (GridCell{7, 0, 2, 2}));
    EXPECT_EQ(cellOf(below), (GridCell{9, 0, 1, 1})) << "the next row lies below both rows of a tall item";
    // Only the separator meets a half-filled row, where its two columns do not fit. The later
    // items start where they fit, so exactly one warning is due; the filter drops unrelated Qt
    // warnings.
    EXPECT_EQ(WarningCatcher::warnings().filter("Tool Palette"), QStringList{"Tool Palette: Misaligned widget add"});
}

TEST_F(ToolPaletteTest, MissingActionsMakeNoButton)
{
    // Compared at the end, so that a refused call cannot leave an empty item in the grid either.
    const int itemsBefore = grid()->count();
    EXPECT_EQ(palette->addAction(nullptr), nullptr);
    EXPECT_EQ(palette->addToolAction(tool("Zoom"), nullptr), nullptr);
    EXPECT_EQ(palette->addToolAction(nullptr, tool("Fit")), nullptr);
    EXPECT_EQ(palette->addActionGroup({tool("Only")}), nullptr);
    // This group has two entries, so it is the null one that gets it refused, not its size as with
    // the group before.
    EXPECT_EQ(palette->addActionGroup({tool("First"), nullptr}), nullptr);
    EXPECT_EQ(grid()->count(), itemsBefore);
}

TEST_F(ToolPaletteTest, AGroupButtonShowsTheLastActionChosen)
{
    QAction* keep = tool("Keep");
    QAction* erase = tool("Erase");
    QAction* blend = tool("Blend");
    ToolPaletteButton* button = palette->addActionGroup({keep, erase, blend});
    ASSERT_TRUE(button);
    EXPECT_EQ(button->defaultAction(), keep);
    EXPECT_EQ(button->actions().size(), 3);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    // Emits by hand what choosing an entry from the button's menu emits, so no popup has to open.
    emit button->triggered(blend);
    EXPECT_EQ(button->defaultAction(), blend);
}

TEST_F(ToolPaletteTest, ButtonIconsSpanTheirCells)
{
    window.setIconSize(QSize(24, 20));
    auto* sized = new ToolPalette(2, &window, nullptr, QString());
    // Two rows of height 20 give 40, and below two columns of width 24 give 48; the other side
    // keeps its single size.
    EXPECT_EQ(sized->addAction(tool("Tall"), 2, 1)->iconSize(), QSize(24, 40));
    EXPECT_EQ(sized->addAction(tool("Wide"), 1, 2)->iconSize(), QSize(48, 20));
}

TEST_F(ToolPaletteTest, SavesTenBigEndianBytes)
{
    // The palette is docked, so the record has to take this position and not the widget's own
    // place in the window.
    palette->setSavedPosition(QPoint(300, -2));
    palette->setWasFloating(true);
    const QByteArray state = palette->saveState();
    // 300 is 0x12c, and -2 is fffffffe in two's complement. The last two bytes are open and was
    // floating.
    EXPECT_EQ(state, QByteArray::fromHex("0000012c" "fffffffe" "01" "01"));

    // Closing clears the open byte; the other flag is cleared by the next call.
    palette->close();
    palette->setWasFloating(false);
    EXPECT_EQ(palette->saveState(), QByteArray::fromHex("0000012c" "fffffffe" "00" "00"));
}

TEST_F(ToolPaletteTest, RestoringIgnoresRecordsOfAnyOtherLength)
{
    palette->setSavedPosition(QPoint(10, 20));
    // Position (100, 50), open, was floating. Both the position and the floating flag differ from
    // the palette's own, so applying any part of it would show.
    const QByteArray record = QByteArray::fromHex("00000064" "00000032" "01" "01");
    for (qsizetype length : {0, 1, 3, 4, 9}) {
        palette->restoreState(record.left(length));
        EXPECT_FALSE(palette->wasFloating()) << length << " bytes";
    }
    palette->restoreState(record + '\0');
    EXPECT_FALSE(palette->wasFloating()) << "11 bytes";
    // The 9-byte and 11-byte records did hold a full position, so this checks that it was not
    // taken from them: 10 and 20 are still there.
    const QByteArray before = palette->saveState();
    EXPECT_EQ(before.left(8), QByteArray::fromHex("0000000a" "00000014"));

    palette->restoreState(record);
    EXPECT_TRUE(palette->wasFloating());
    EXPECT_EQ(palette->saveState().left(8), record.left(8));
}

TEST_F(ToolPaletteTest, RestoringShowsAnOpenPaletteButNeverClosesOne)
{
    // Floating, so that pos() is a position on the screen.
    palette->setFloating(true);
    ASSERT_TRUE(palette->isVisible());
    // Position (40, 30), open 0, was floating 1.
    palette->restoreState(QByteArray::fromHex("00000028" "0000001e" "00" "01"));
    EXPECT_TRUE(palette->isVisible()) << "a stored open of false";
    EXPECT_EQ(palette->pos(), QPoint(40, 30));

    palette->hide();
    // The position is skipped, but the rest of the record applies: its open byte brings the hidden
    // palette back.
    palette->restoreState(QByteArray::fromHex("ffffffff" "ffffffff" "01" "01"));
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->pos(), QPoint(40, 30)) << "(-1, -1) is no position";
}

TEST_F(ToolPaletteTest, APositionOnNoScreenIsNotApplied)
{
    // 0xf4240 is 1,000,000, so the point lies a million pixels to the right and down.
    const QByteArray farAway = QByteArray::fromHex("000f4240" "000f4240" "01" "01");
    palette->setSavedPosition(QPoint(10, 20));
    palette->restoreState(farAway);
    EXPECT_TRUE(palette->wasFloating()) << "the rest of the record applies";
    EXPECT_EQ(palette->saveState().left(8), QByteArray::fromHex("0000000a" "00000014"));

    // The same record again, now for a floating palette: above it must not replace the saved
    // position, here it must not move the window.
    palette->setFloating(true);
    palette->move(40, 30);
    palette->restoreState(farAway);
    EXPECT_EQ(palette->pos(), QPoint(40, 30));
}

TEST_F(ToolPaletteTest, TemporaryHidingBringsThePaletteBackOnlyIfTheUserHasItOpen)
{
    ASSERT_TRUE(palette->isVisible());
    palette->setTemporarilyHidden(true);
    EXPECT_TRUE(palette->isHidden());
    // isOpen() tells the user's choice and isHidden() the present state; temporary hiding changes
    // only the second.
    EXPECT_TRUE(palette->isOpen());
    palette->setTemporarilyHidden(false);
    EXPECT_TRUE(palette->isVisible());

    palette->close();
    EXPECT_FALSE(palette->isOpen());
    // The palette is already closed here, so the end of the temporary hiding must not show it.
    palette->setTemporarilyHidden(true);
    palette->setTemporarilyHidden(false);
    EXPECT_TRUE(palette->isHidden());

    palette->toggleViewAction()->trigger();
    EXPECT_TRUE(palette->isOpen()) << "every show opens it";
}

TEST_F(ToolPaletteTest, TwoQuickClicksTriggerTheToolAndThenTheDoubleClickAction)
{
    QAction* zoomTool = tool("Zoom Tool");
    auto* actualPixels = new QAction("Actual Pixels", &window);
    int toolTriggers = 0;
    int doubleClickTriggers = 0;
    QObject::connect(zoomTool, &QAction::triggered, [&] { ++toolTriggers; });
    QObject::connect(actualPixels, &QAction::triggered, [&] { ++doubleClickTriggers; });
    ToolPaletteButton* button = palette->addToolAction(zoomTool, actualPixels);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->doubleClickAction(), actualPixels);

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // The second click runs the double-click action in place of the tool. A second trigger would
    // also have toggled the checkable tool off again, which the check of isChecked() rules out.
    EXPECT_EQ(toolTriggers, 1);
    EXPECT_EQ(doubleClickTriggers, 1);
    EXPECT_TRUE(zoomTool->isChecked());

    // The pair is used up, so this click does not combine with the second one.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(toolTriggers, 2) << "a third click starts over";
}

TEST_F(ToolPaletteTest, SlowClicksTriggerOnlyTheTool)
{
    // The interval belongs to the whole application, so it is kept here and put back at the end.
    const int savedInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);
    auto* fit = new QAction("Fit", &window);
    int doubleClickTriggers = 0;
    QObject::connect(fit, &QAction::triggered, [&] { ++doubleClickTriggers; });
    ToolPaletteButton* button = palette->addToolAction(tool("Hand Tool"), fit);

    QTest::mouseClick(button, Qt::LeftButton);
    // Longer than the 100 ms interval, so the two clicks count as separate ones.
    QTest::qWait(150);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(doubleClickTriggers, 0);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedInterval);
}

TEST_F(ToolPaletteTest, TheHeaderOpensItsLink)
{
    LinkCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // The header's icon is expected in exactly this size, so it follows the picture and not the
    // window's icon size.
    QPixmap logo(40, 16);
    logo.fill(Qt::darkBlue);
    const QString logoPath = QDir::temp().filePath("palette-logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    palette->setHeader(logoPath, logoPath, "Go To Homepage", "https://example.org/home");

    // The header is looked up as the first item of the outer layout, the place where setHeader()
    // has to put it.
    auto* header = qobject_cast<ToolPaletteButton*>(
        palette->widget()->layout()->itemAt(0)->widget());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->iconSize(), QSize(40, 16));
    EXPECT_EQ(header->toolTip(), "Go To Homepage");
    QTest::mouseClick(header, Qt::LeftButton);
    // The registration is process-wide and refers to a local object, so it has to end before the
    // catcher does.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://example.org/home")});
}

} // namespace

#include "ToolPaletteTest.moc"
