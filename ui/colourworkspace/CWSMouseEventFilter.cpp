/*
 * Turns presses just outside the display into drags on it, by watching other widgets' events and
 * sending the display copies. A left press in a band sets dragging_ and tells the display which
 * edge is entered. From then on moves are swallowed and forwarded, until the left button is
 * released or another one is pressed. Outside a drag, moves only adjust the cursor and pass
 * through.
 */
#include "ui/colourworkspace/CWSMouseEventFilter.h"

#include "ui/colourworkspace/ColourDisplay.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRect>

CWSMouseEventFilter::CWSMouseEventFilter(ColourDisplay* display, QObject* parent)
    : QObject(parent)
    , display_(display)
{
}

CWSMouseEventFilter::Zone CWSMouseEventFilter::zoneAt(const QPoint& global) const
{
    const QPoint topLeft = display_->mapToGlobal(QPoint(0, 0));
    const int left = topLeft.x();
    const int top = topLeft.y();
    const int right = left + display_->width();
    const int bottom = top + display_->height();
    const int x = global.x();
    const int y = global.y();
    // Side bands need a row of the display, and the bands above and below need a column of it, so
    // the outer corners belong to no zone. For a display covering x 100 to 355, Right is 356 to
    // 375 and Left is 81 to 100.
    const bool besideRows = top <= y && y < bottom;
    if (besideRows && right <= x && x < right + kBand)
        return Right;
    if (besideRows && left - kBand < x && x <= left)
        return Left;
    if (display_->mode() != ColourDisplay::ColourMap || x < left || x >= right)
        return None;
    if (top - kBand < y && y <= top)
        return Above;
    if (bottom <= y && y < bottom + kBand)
        return Below;
    return None;
}

void CWSMouseEventFilter::updateCursor(QWidget* widget, const QPoint& global)
{
    if (!widget)
        return;
    const bool inBand = zoneAt(global) != None;
    const bool cross = widget->cursor().shape() == Qt::CrossCursor;
    // Only a cross is ever changed back, so any other cursor shape stays until the pointer enters
    // a band.
    if (inBand && !cross)
        widget->setCursor(Qt::CrossCursor);
    else if (!inBand && cross)
        widget->setCursor(Qt::ArrowCursor);
}

void CWSMouseEventFilter::forward(QEvent::Type type, const QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    const QPointF local = display_->mapFromGlobal(global);
    // QRectF counts its edges as inside, so a display 256 wide takes x from 0 to 255. Positions
    // further out are dropped, not clamped.
    if (!QRectF(0, 0, display_->width() - 1, display_->height() - 1).contains(local))
        return;
    QMouseEvent copy(type, local, global, event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(display_, &copy);
}

bool CWSMouseEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            dragging_ = false;
            return false;
        }
        const Zone zone = zoneAt(mouse->globalPosition().toPoint());
        if (zone == None)
            return false;
        dragging_ = true;
        // The zone numbers equal those of ColourDisplay::Edge, so the zone passes straight through
        // as the edge; None has already returned above.
        display_->beginEdgeDrag(zone);
        if (widget && widget->cursor().shape() != Qt::CrossCursor)
            widget->setCursor(Qt::CrossCursor);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            forward(QEvent::MouseMove, mouse);
            return true;
        }
        updateCursor(widget, mouse->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragging_ || mouse->button() != Qt::LeftButton)
            return false;
        forward(QEvent::MouseButtonRelease, mouse);
        dragging_ = false;
        updateCursor(widget, mouse->globalPosition().toPoint());
        return true;
    }
    default:
        return false;
    }
}
