/*
 * Checks the tool button that a GmColor hands out: that its icon follows the current colour, and
 * who deletes it.
 */
#include "AppHooksFixture.h"
#include "model/GmColor.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace {

using ColorButtonTest = AppHooksFixture;

// Samples the centre of a 32 by 32 rendering, so an edge drawn round the swatch would not decide
// the result.
QColor iconColour(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().pixelColor(16, 16);
}

TEST_F(ColorButtonTest, RefreshSwatchesMakesTheActionAndTheButtonShowingTheCurrentColour)
{
    GmColor color(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    // Differs from the green default, so a magenta icon proves the swatch is drawn from current.
    color.current = Qt::magenta;
    color.refreshSwatches();

    QToolButton* button = color.colorButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, color.colorButton());
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button->defaultAction(), color.changeAction());
    EXPECT_EQ(button->toolTip(), "Change Keep Mask color");
    EXPECT_EQ(iconColour(button->icon()), QColor(Qt::magenta));

    color.restoreDefaultSlot();
    EXPECT_EQ(iconColour(button->icon()), QColor(Qt::green));
}

TEST_F(ColorButtonTest, ParentlessButtonGoesWithItsSettingAndALentOneWithItsContainer)
{
    auto color = std::make_unique<GmColor>(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    const QPointer<QToolButton> free = color->colorButton();
    color.reset();
    EXPECT_TRUE(free.isNull());

    color = std::make_unique<GmColor>(QColor(Qt::red), "Delete Mask", "Delete Mask", 0);
    auto container = std::make_unique<QWidget>();
    const QPointer<QToolButton> lent = color->colorButton();
    // From here the container owns the button as its QObject child. QPointer turns null on
    // deletion, which shows when each owner lets go.
    lent->setParent(container.get());
    color.reset();
    ASSERT_FALSE(lent.isNull());
    container.reset();
    EXPECT_TRUE(lent.isNull());
}

} // namespace
