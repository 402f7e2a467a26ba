/*
 * Turns menu hovering into a delayed help request with one restartable timer. Showing a watched
 * menu connects its hovered signal and hiding it disconnects it again. The menu slots learn their
 * menu from sender(), so they must be reached through a signal.
 */
#include "app/ShowMenuActionWhatsThis.h"

#include "model/StatusAndTips.h"

#include <QCoreApplication>
#include <QMenu>

ShowMenuActionWhatsThis::ShowMenuActionWhatsThis(QObject* parent) : QTimer(parent)
{
    // A coarse timer may end the rest up to 5 % early.
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, &ShowMenuActionWhatsThis::timeoutSlot);
}

ShowMenuActionWhatsThis* ShowMenuActionWhatsThis::instance()
{
    // The application object deletes the timer as its child; the guarded pointer then reads null
    // instead of dangling.
    static QPointer<ShowMenuActionWhatsThis> timer;
    if (!timer)
        timer = new ShowMenuActionWhatsThis(QCoreApplication::instance());
    return timer;
}

void ShowMenuActionWhatsThis::watchMenu(QMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, &ShowMenuActionWhatsThis::menuShown, Qt::UniqueConnection);
    connect(menu, &QMenu::aboutToHide, this, &ShowMenuActionWhatsThis::menuHidden, Qt::UniqueConnection);
}

void ShowMenuActionWhatsThis::menuShown()
{
    if (auto* menu = qobject_cast<QMenu*>(sender()))
        connect(menu, &QMenu::hovered, this, &ShowMenuActionWhatsThis::menuHovered, Qt::UniqueConnection);
}

void ShowMenuActionWhatsThis::menuHidden()
{
    if (auto* menu = qobject_cast<QMenu*>(sender())) {
        disconnect(menu, &QMenu::hovered, this, &ShowMenuActionWhatsThis::menuHovered);
        stop();
    }
}

void ShowMenuActionWhatsThis::menuHovered(QAction* hovered)
{
    if (hovered != action_) {
        action_ = hovered;
        menu_ = qobject_cast<QMenu*>(sender());
    }
    start(kRestMs);
}

void ShowMenuActionWhatsThis::timeoutSlot()
{
    if (menu_ && action_)
        StatusAndTips::current().showActionHelp(action_);
    // The timer is not single-shot, so without this the timeout would recur every 700 ms.
    stop();
    menu_ = nullptr;
    action_ = nullptr;
}
