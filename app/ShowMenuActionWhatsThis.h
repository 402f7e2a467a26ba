#ifndef TW_APP_SHOWMENUACTIONWHATSTHIS_H
#define TW_APP_SHOWMENUACTIONWHATSTHIS_H

#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;

// Shows the help of the menu entry the pointer rests on: every hover over an entry of an
// open, watched menu restarts a 700 ms countdown, and when it runs out the entry's
// what's-this help goes to the Tip window (through StatusAndTips::showActionHelp). Hiding the
// menu stops the countdown.
//
// The application style hands it every menu it polishes. One instance serves the whole
// run; it goes with the application object.
class ShowMenuActionWhatsThis : public QTimer {
    Q_OBJECT
public:
    static constexpr int kRestMs = 700;

    explicit ShowMenuActionWhatsThis(QObject* parent = nullptr);

    // The run's instance, made on first use.
    static ShowMenuActionWhatsThis* instance();

    // Follows the menu while it is open; nothing for null. Watching a menu twice is
    // watching it once.
    void watchMenu(QMenu* menu);

public slots:
    void menuHovered(QAction* hovered);
    void menuShown();
    void menuHidden();
    void timeoutSlot();

private:
    // Guarded: an entry or menu may go while the countdown runs.
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

#endif
