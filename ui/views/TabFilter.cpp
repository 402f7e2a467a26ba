#include "ui/views/TabFilter.h"

#include <QEvent>
#include <QKeyEvent>

TabFilter::TabFilter(QObject* watched)
    : QObject(watched)
{
    watched->installEventFilter(this);
}

bool TabFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
        // Shift+Tab normally arrives as Backtab; Qt's own focus chain reads both as backward.
        emit tabPressed(key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        emit tabPressed(true);
        return true;
    default:
        return false;
    }
}
