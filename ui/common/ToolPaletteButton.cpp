/*
 * Paints a flat tool button and turns a second quick click into another action. nextCheckState
 * times the clicks with lastClick_, while paintEvent layers the style's panel, the centred icon
 * and the group mark, in that order.
 */
#include "ui/common/ToolPaletteButton.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

ToolPaletteButton::ToolPaletteButton(QWidget* parent)
    : QToolButton(parent)
{
}

void ToolPaletteButton::setDoubleClickAction(QAction* action)
{
    doubleClickAction_ = action;
}

void ToolPaletteButton::nextCheckState()
{
    // With an interval of 400 ms, a second click after 250 ms triggers the second action; one
    // after 500 ms counts as a new first click. The isValid test comes first because elapsed means
    // nothing on a timer that is not running.
    if (doubleClickAction_ && lastClick_.isValid() && lastClick_.elapsed() < QApplication::doubleClickInterval()) {
        doubleClickAction_->activate(QAction::Trigger);
        // Makes a third quick click a first click again, rather than a second trigger.
        lastClick_.invalidate();
        return;
    }
    // This triggers the button's default action if it has one, so the early return above is what
    // replaces that action.
    QToolButton::nextCheckState();
    // Started after the default action has been triggered, so time spent in its handlers does not
    // use up the interval.
    if (doubleClickAction_)
        lastClick_.start();
}

void ToolPaletteButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const bool hovered = isEnabled() && underMouse();
    if (hovered || isChecked()) {
        // The style's raised or sunken panel only: the icon is placed below, and group
        // buttons get their own mark.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.icon = QIcon();
        option.text.clear();
        // With these features left in, the style would draw its own menu arrow beside the
        // triangle.
        option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup |
                             QStyleOptionToolButton::Arrow);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : hovered ? QIcon::Active : QIcon::Normal;
    const QPixmap pixmap = icon().pixmap(iconSize(), mode, QIcon::Off);
    const QSize size = pixmap.deviceIndependentSize().toSize();
    // Adding 1 puts an odd spare pixel before the icon: a width of 25 with a 16-pixel icon gives x
    // = 5 and leaves 4 on the right.
    painter.drawPixmap((width() - size.width() + 1) / 2, (height() - size.height() + 1) / 2, pixmap);

    // The default action is itself in this list, so a single entry does not make a group. The mark
    // comes last because it moves the painter's origin and does not restore it.
    if (actions().size() > 1)
        paintGroupTriangle(painter);
}

void ToolPaletteButton::paintGroupTriangle(QPainter& painter)
{
    painter.translate(width() - 8, height() - 8);
    if (isDown()) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        painter.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    // Draws rows of 7, 5, 3 and 1 pixels, a triangle pointing down; shift moves it right and down
    // by the same amount.
    const auto drawTriangle = [&painter](const QColor& colour, int shift) {
        painter.setPen(colour);
        painter.drawLine(-4 + shift, -2 + shift, 2 + shift, -2 + shift);
        painter.drawLine(-3 + shift, -1 + shift, 1 + shift, -1 + shift);
        painter.drawLine(-2 + shift, shift, shift, shift);
        painter.drawPoint(-1 + shift, 1 + shift);
    };
    if (isEnabled()) {
        drawTriangle(palette().color(QPalette::ButtonText), 0);
    } else {
        // The light copy, one pixel down and right, must come first so that the darker one covers
        // the overlap and leaves an etched edge.
        drawTriangle(palette().color(QPalette::Light), 1);
        drawTriangle(palette().color(QPalette::Mid), 0);
    }
}
