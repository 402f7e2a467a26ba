/*
 * Holds a copy of a first release in pending_ and starts a one-shot timer. If the timer runs out,
 * the copy is reported as a single click; if a double-click event comes first, it stops the timer
 * and is reported at once.
 */
#include "ui/common/MouseClickFilter.h"

#include <QApplication>
#include <QMouseEvent>

MouseClickFilter::MouseClickFilter(QObject* parent)
    : QTimer(parent)
{
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &MouseClickFilter::singleClickTimeout);
}

MouseClickFilter::~MouseClickFilter() = default;

bool MouseClickFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (pending_) {
            // The release that ends a double click, which has been reported.
            pending_.reset();
        } else {
            // Copied because the event belongs to Qt and no longer exists when the timer fires.
            const auto* release = static_cast<const QMouseEvent*>(event);
            pending_ = std::make_unique<QMouseEvent>(release->type(), release->position(), release->globalPosition(),
                                                     release->button(), release->buttons(), release->modifiers(),
                                                     release->pointingDevice());
            start(QApplication::doubleClickInterval());
        }
        break;
    case QEvent::MouseButtonDblClick:
        // pending_ stays set here: it marks the coming release as the end of the double click,
        // which would otherwise start a new single click.
        stop();
        emit doubleClick(static_cast<const QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

void MouseClickFilter::singleClickTimeout()
{
    if (!pending_)
        return;
    emit singleClick(pending_.get());
    pending_.reset();
}
