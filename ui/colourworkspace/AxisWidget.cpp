/*
 * Draws one centred line of text, level or turned a quarter, and reports a preferred size measured
 * from a list of names rather than from the text on show. New names or a new orientation drop the
 * cached size, while a new channel or display only repaints. The text is worked out afresh at each
 * paint, so a mode change in the display shows at the next repaint.
 */
#include "ui/colourworkspace/AxisWidget.h"

#include "ui/colourworkspace/ColourDisplay.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

AxisWidget::AxisWidget(QWidget* parent)
    : QWidget(parent)
{
}

void AxisWidget::invalidateSize()
{
    // A default QSize is -1 by -1, which sizeHint reads as nothing cached.
    cachedSize_ = QSize();
    updateGeometry();
    update();
}

void AxisWidget::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    invalidateSize();
}

void AxisWidget::setChannel(int channel)
{
    channel_ = channel;
    update();
}

void AxisWidget::setChannelNames(const QStringList& names)
{
    channelNames_ = names;
    invalidateSize();
}

void AxisWidget::setDisplay(const ColourDisplay* display)
{
    display_ = display;
    update();
}

QString AxisWidget::labelText() const
{
    static const char* const names[] = {QT_TR_NOOP("Hue"), QT_TR_NOOP("Lightness"), QT_TR_NOOP("Saturation"),
                                        QT_TR_NOOP("Red"), QT_TR_NOOP("Green"),     QT_TR_NOOP("Blue")};
    const QString name = channel_ >= 0 && channel_ < 6 ? tr(names[channel_]) : QString();
    if (orientation_ == Qt::Vertical && display_ && display_->mode() == ColourDisplay::Histogram)
        return tr("Frequency (") + name + QStringLiteral(")");
    return name;
}

QSize AxisWidget::sizeHint() const
{
    if (cachedSize_.width() >= 0 && cachedSize_.height() >= 0)
        return cachedSize_;
    QSize size(1, 1);
    const QFontMetrics metrics = fontMetrics();
    for (const QString& name : channelNames_) {
        const QRect bounds = metrics.boundingRect(name);
        size = size.expandedTo(bounds.size());
    }
    // Padding before the exchange keeps it along the text: 50 x 14 becomes 60 x 14, or 14 x 60
    // when vertical.
    size.rwidth() += 10;
    if (orientation_ == Qt::Vertical)
        size.transpose();
    cachedSize_ = size;
    return size;
}

void AxisWidget::paintEvent(QPaintEvent*)
{
    const QString text = labelText();
    const QFontMetrics metrics = fontMetrics();
    const QRect bounds = metrics.boundingRect(text);
    const int tw = bounds.width();
    const int th = bounds.height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (orientation_ == Qt::Horizontal) {
        painter.translate((width() - tw) / 2, (height() - th) / 2 + metrics.ascent());
    } else {
        // Laid out as if horizontal in the exchanged size, then turned to read upwards.
        const int x0 = (height() - tw) / 2;
        const int y0 = (width() - th) / 2 + metrics.ascent();
        // In a 20 x 100 widget with text 40 wide, x0 is 30 and the origin lands at y = 70, so the
        // turned text runs up from 70 to 30.
        painter.translate(y0, x0 + tw);
        painter.rotate(-90);
    }
    painter.drawText(0, 0, text);
}
