#include "MainWindowFixture.h"

#include "support/GridCell.h"
#include "support/OpenedUrls.h"
#include "ui/common/GmSubWindow.h"
#include "ui/common/ToolPaletteButton.h"
#include "ui/mainwindow/ToolPalette.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

using WindowPaletteTest = MainWindowFixture;

// One grid item as text: a separator "---", a button its action's text (a group's actions
// joined by "|", a double-click action after "+"), anything else "widget"; then its span
// when it is more than one cell.
QString describe(QLayoutItem* item, const QGridLayout& grid)
{
    QWidget* widget = item->widget();
    QString text = QStringLiteral("widget");
    if (auto* button = qobject_cast<ToolPaletteButton*>(widget)) {
        QStringList actions;
        for (const QAction* action : button->actions())
            actions.append(action->text());
        text = actions.size() > 1 ? actions.join('|') : button->defaultAction()->text();
        if (button->doubleClickAction())
            text += '+' + button->doubleClickAction()->text();
    } else if (auto* frame = qobject_cast<QFrame*>(widget); frame && frame->frameShape() == QFrame::HLine) {
        return QStringLiteral("---");
    }
    const GridCell cell = gridCellOf(grid, widget);
    if (cell.rowSpan > 1 || cell.columnSpan > 1)
        text += QStringLiteral(" %1x%2").arg(cell.rowSpan).arg(cell.columnSpan);
    return text;
}

QStringList paletteItems(const ToolPalette* palette)
{
    const auto* grid = palette->widget()->findChild<QGridLayout*>();
    QStringList items;
    for (int i = 0; i < grid->count(); ++i)
        items.append(describe(grid->itemAt(i), *grid));
    return items;
}

TEST_F(WindowPaletteTest, ThePaletteHoldsItsItemsInOrderUnderTheMakersLink)
{
    makeWindow();
    ToolPalette* palette = window->toolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->objectName(), "DockWidget: Tools");
    // Brushes in pairs, then the groups, the single tools and the viewing tools with their
    // double-click actions, then the commands below the separators.
    EXPECT_EQ(paletteItems(palette),
              QStringList({"Keep Exact Brush", "Delete Exact Brush", "Keep Local Brush", "Delete Local Brush",
                           "Keep Global Brush", "Delete Global Brush",
                           "Erase Exact Brush|Erase Local Brush|Erase Global Brush",
                           "Blend Exact Brush|Blend Local Brush|Blend Global Brush",
                           "Rectangle Patch|Polygon Patch|Patch Brush", "Forced Edge Tool", "Color Sampler",
                           "Preview Cut-out",
                           "Clean Tool", "Select Tool", "Hand Tool+&Fit on Screen", "Zoom Tool+Actual Pixels", "---",
                           "widget 2x2", "---", "Create Cu&t-Out 1x2", "Color Workspace 1x2", "---"}));

    // The header above the grid opens the maker's home page.
    auto* header = qobject_cast<ToolPaletteButton*>(palette->widget()->layout()->itemAt(0)->widget());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->toolTip(), "Go To Osgrove Homepage");
    EXPECT_FALSE(header->icon().isNull());
    OpenedUrls browser;
    header->click();
    EXPECT_EQ(browser.urls, QList<QUrl>({QUrl(ProductInfo::instance().homeUrl())}));
}

} // namespace
