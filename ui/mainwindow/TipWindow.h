#ifndef TW_UI_MAINWINDOW_TIPWINDOW_H
#define TW_UI_MAINWINDOW_TIPWINDOW_H

#include "app/TipDisplay.h"
#include "ui/common/GmSubWindow.h"

#include <QPointer>

class Browser;
class QTabBar;

// The "Tip" panel: the application's help, shown in one dockable panel instead of
// what's-this balloons. It shows the what's-this text of the widget, tab or action the
// pointer rests on, of a menu entry rested on, of the tool just chosen, and messages posted
// by the document (through StatusAndTips).
//
// While it lives it is the application's event filter: a ToolTip event (the pointer rested)
// shows the object's help once per object, a WhatsThis event (a click in what's-this mode)
// always, and ends what's-this mode. The normal tool tip still shows; the what's-this
// balloon does not. It is also the tip display of the application's hooks, which the
// program gives it to when it makes the main window.
//
// Texts are shown through rewriteHelpText, with the shortcut of the matching action added
// to their first paragraph.
class TipWindow : public GmSubWindow, public TipDisplay {
    Q_OBJECT
public:
    // Built once, by the main window (parent and action holder) with Ctrl+T as `shortcut`.
    TipWindow(QWidget* parent, QWidget* actionHolder, const QString& shortcut);
    ~TipWindow() override;

    bool floatsByDefault() const override;

    // The one panel, or null before it is built and after it is gone. The display
    // operations below act on it and do nothing without it.
    static TipWindow* instance();
    static void showHtml(const QString& text);
    static void showPlainText(const QString& text);
    // The action's what's-this text with its shortcut; an action without one leaves the
    // panel as it is.
    static void showObjectHelp(QAction* action);

    Browser* textView() const { return textView_; }

    void showActionHelp(QAction* action) override;
    void showTipHtml(const QString& html) override;
    void showTipPlainText(const QString& text) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void setHelpText(const QString& text);
    void showTabHelp(QTabBar* tabBar, QEvent* event);
    void showWidgetHelp(QWidget* widget);
    // Whether a tool-tip event is one the toolkit hands on to a parent because the widget
    // under the pointer did not accept it (it has no tool tip); otherwise notes where it was
    // sent.
    bool handOnOfLastToolTip(QObject* object, QEvent* event);

    Browser* textView_;
    // The object whose help was last taken: another ToolTip event for it is ignored. Guarded,
    // so that a new object at a freed one's address is not taken for it.
    QPointer<QObject> lastObject_;
    // The widget and the place of the last tool-tip event that was not handed on.
    QPointer<QWidget> toolTipTarget_;
    QPoint toolTipGlobalPos_;
};

#endif
