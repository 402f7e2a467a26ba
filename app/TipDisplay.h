#ifndef TW_APP_TIPDISPLAY_H
#define TW_APP_TIPDISPLAY_H

class QAction;

// Where the application's hooks send help to be shown: the Tip window registers itself
// with TwUiHooks::setTipDisplay while it lives.
class TipDisplay {
public:
    virtual ~TipDisplay() = default;
    // Shows the action's what's-this help with its shortcut; nothing for an action without
    // help.
    virtual void showActionHelp(QAction* action) = 0;
};

#endif
