/*
 * Draws a small icon button by hand, using the current style for the panel, the icon size and the
 * pressed offset. Enter and leave events request a repaint, and paintEvent works out the look
 * afresh from the enabled, hovered, checked and pressed states. sizeHint and paintEvent share
 * smallIconExtent, so the hint fits the icon that is drawn.
 */
#include "ui/common/TitleButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TitleButton::TitleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
}

int TitleButton::smallIconExtent() const
{
    return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
}

QSize TitleButton::sizeHint() const
{
    // Lets the style finish setting up the widget before its metrics are read.
    ensurePolished();
    int side = 0;
    if (!icon().isNull()) {
        // Measured in device-independent pixels: a 32-pixel pixmap at a ratio of 2 counts as 16,
        // giving a side of 20. Without an icon the side is 4.
        const QSize pixmap = icon().pixmap(smallIconExtent()).deviceIndependentSize().toSize();
        side = std::max(pixmap.width(), pixmap.height());
    }
    return QSize(side + 4, side + 4);
}

void TitleButton::enterEvent(QEnterEvent* event)
{
    // A disabled button looks the same with or without the mouse, so it needs no repaint.
    if (isEnabled())
        update();
    QAbstractButton::enterEvent(event);
}

void TitleButton::leaveEvent(QEvent* event)
{
    if (isEnabled())
        update();
    QAbstractButton::leaveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state |= QStyle::State_AutoRaise;
    const bool hovered = isEnabled() && underMouse();
    // Raised is left out once the button is checked or pressed, since On and Sunken then describe
    // the panel.
    if (hovered && !isChecked() && !isDown())
        option.state |= QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : hovered ? QIcon::Active : QIcon::Normal;
    const QPixmap pixmap = icon().pixmap(smallIconExtent(), mode, isDown() ? QIcon::On : QIcon::Off);
    // The two-pixel margin on each side matches the 4 that sizeHint adds.
    QRect target = rect().adjusted(2, 2, -2, -2);
    if (isDown())
        target.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QSize size = pixmap.deviceIndependentSize().toSize();
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, target), pixmap);
}
