/*
 * Checks a panel that mirrors the current tool: installing a tool updates its icon label, tool
 * tip, window title and page stack and asks for the tool's help. The fixture builds recording
 * tools bound to one panel, and help requests end up in a shared log as "help" and the title. Each
 * test installs tools in some order and reads the panel afterwards. Pages are handed to a tool
 * before it is installed.
 */
#include "support/IsolatedUserFolders.h"
#include "support/RecordingTool.h"

#include "model/GmModel.h"
#include "ui/tools/ToolOptions.h"

#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

class ToolOptionsTest : public ::testing::Test {
protected:
    ToolOptionsTest() { clearUserSettings(); }
    // The destructor body runs before the members are destroyed, so the model instance goes first,
    // and the tools and the panel after it.
    ~ToolOptionsTest() override { GmModel::destroyInstance(); }

    RecordingTool& tool(const QString& title, const QIcon& icon = QIcon())
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a further
        // tool makes the vector grow.
        tools.push_back(std::make_unique<RecordingTool>(title, &log, 2, true, QString(), "<p>Help.</p>", icon, &panel));
        return *tools.back();
    }
    static QIcon redIcon()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }

    // Members are destroyed in reverse order: the tools go before the panel they point to, and the
    // log outlives the hooks and tools that write to it.
    QStringList log;
    HelpLoggingHooks hooks{&log};
    ToolOptions panel;
    std::vector<std::unique_ptr<RecordingTool>> tools;
};

TEST_F(ToolOptionsTest, ShowsNothingBeforeTheFirstTool)
{
    EXPECT_EQ(panel.objectName(), "Tool");
    EXPECT_TRUE(panel.iconLabel()->pixmap().isNull());
    EXPECT_TRUE(panel.iconLabel()->text().isEmpty());
    EXPECT_TRUE(panel.iconLabel()->toolTip().isEmpty());
    EXPECT_EQ(panel.pageStack()->count(), 0);
}

TEST_F(ToolOptionsTest, ShowsTheToolsIconTipPageTitleAndHelp)
{
    RecordingTool& brush = tool("Keep Brush", redIcon());
    auto* page = new QLabel("Size");
    page->resize(140, 24);
    brush.giveOptionsPage(page);
    ASSERT_TRUE(brush.installSlot());

    // The 32 x 32 icon is shown at 20 x 20, so (10, 10) samples its middle.
    EXPECT_EQ(panel.iconLabel()->pixmap().size(), QSize(20, 20));
    EXPECT_EQ(panel.iconLabel()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(panel.iconLabel()->toolTip(), "Current Tool: Keep Brush");
    EXPECT_EQ(panel.pageStack()->currentWidget(), page);
    // The panel takes on the size the page was given above.
    EXPECT_EQ(panel.size(), QSize(140, 24));
    EXPECT_EQ(panel.windowTitle(), "Keep Brush");
    EXPECT_TRUE(log.contains("help Keep Brush"));
}

TEST_F(ToolOptionsTest, AToolWithoutIconOrPageStillUpdatesTheRest)
{
    RecordingTool& brush = tool("Keep Brush", redIcon());
    auto* page = new QLabel("Size");
    brush.giveOptionsPage(page);
    ASSERT_TRUE(brush.installSlot());

    RecordingTool& bare = tool("Bare");
    ASSERT_TRUE(bare.installSlot());
    // A tool without an icon clears the previous picture instead of leaving the brush's.
    EXPECT_TRUE(panel.iconLabel()->pixmap().isNull());
    EXPECT_EQ(panel.iconLabel()->toolTip(), "Current Tool: Bare");
    EXPECT_EQ(panel.windowTitle(), "Bare");
    EXPECT_EQ(panel.pageStack()->currentWidget(), page); // the last page stays
    EXPECT_TRUE(log.contains("help Bare"));
}

TEST_F(ToolOptionsTest, APageJoinsTheStackOnce)
{
    RecordingTool& first = tool("First");
    RecordingTool& second = tool("Second");
    auto* firstPage = new QLabel("1");
    auto* secondPage = new QLabel("2");
    first.giveOptionsPage(firstPage);
    second.giveOptionsPage(secondPage);

    ASSERT_TRUE(first.installSlot());
    first.action()->trigger(); // the same tool again
    EXPECT_EQ(panel.pageStack()->count(), 1);
    ASSERT_TRUE(second.installSlot());
    // Going back to the first tool must find its page in the stack and raise it; adding it again
    // would make the count 3.
    ASSERT_TRUE(first.installSlot());
    EXPECT_EQ(panel.pageStack()->count(), 2);
    EXPECT_EQ(panel.pageStack()->currentWidget(), firstPage);
}

} // namespace
