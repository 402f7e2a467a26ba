#ifndef TW_APP_TIPDISPLAY_H
#define TW_APP_TIPDISPLAY_H

class QAction;
class QString;

// Where the application's hooks send help to be shown: the program gives them the Tip window
// (TwUiHooks::setTipDisplay) when it makes the main window.
class TipDisplay {
public:
    virtual ~TipDisplay() = default;
    // Shows the action's what's-this help with its shortcut; nothing for an action without
    // help.
    virtual void showActionHelp(QAction* action) = 0;
    // Shows a help text (rich text, lists flattened for display) or a plain-text message.
    virtual void showTipHtml(const QString& html) = 0;
    virtual void showTipPlainText(const QString& text) = 0;
};

#endif
