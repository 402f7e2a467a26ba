// The Tip window as the main window holds it: docked in a panel host, the tip display of the
// application's installed hooks, as the program makes it.
#pragma once

#include "app/TwUiHooks.h"
#include "tests/ui/common/PanelFixture.h"
#include "ui/mainwindow/Browser.h"
#include "ui/mainwindow/TipWindow.h"

#include <QApplication>
#include <QHelpEvent>

class TipWindowHost {
public:
    TipWindowHost()
    {
        hooks.installRoles();
        tip = new TipWindow(&host, &host, "Ctrl+T");
        hooks.setTipDisplay(tip);
        tip->setFakeDock(host.dock);
        tip->setFloating(false, true);
        tip->userShow();
    }
    ~TipWindowHost() { delete tip; }

    QString shown() const { return tip->textView()->toPlainText(); }

    // The pointer rests on `object` (at `pos`, in its coordinates), or clicks it in what's-this
    // mode, as the toolkit reports it: a widget that does not accept the event hands it on to
    // its parent. True when the event was accepted.
    static bool send(QObject* object, QEvent::Type type, QPoint pos = {})
    {
        QHelpEvent event(type, pos, pos);
        return QApplication::sendEvent(object, &event);
    }
    static void hover(QObject* object, QPoint pos = {}) { send(object, QEvent::ToolTip, pos); }

    TwUiHooks hooks;
    PanelHost host;
    TipWindow* tip;
};
