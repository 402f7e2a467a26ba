#ifndef TW_MODEL_STATUSANDTIPS_H
#define TW_MODEL_STATUSANDTIPS_H

#include "model/InstalledRole.h"

class QAction;
class QString;

// Where the document, the commands and the shell tell the user what happens: the main
// window's status bar and the Tip window.
class StatusAndTips : public InstalledRole<StatusAndTips> {
public:
    virtual ~StatusAndTips() = default;

    // Shows `text` in the status bar for `timeoutMs` milliseconds, or until it is cleared or
    // replaced when 0.
    virtual void showStatusMessage(const QString& text, int timeoutMs) = 0;
    virtual void clearStatusMessage() = 0;
    // Shows a help text in the Tip window, as rich text or as plain text.
    virtual void showTipHtml(const QString& html) = 0;
    virtual void showTipPlainText(const QString& text) = 0;
    // Shows the what's-this help of `action`, with its shortcut, in the Tip window, as when
    // the pointer rests on it; an action without help leaves the window as it is.
    virtual void showActionHelp(QAction* action) = 0;

    // Without a window: status messages and action help are dropped, tip texts go to the
    // session log.
    static StatusAndTips& headless();
};

// The headless answers, for test implementations that script only some of them.
class HeadlessStatusAndTips : public StatusAndTips {
public:
    void showStatusMessage(const QString& text, int timeoutMs) override;
    void clearStatusMessage() override;
    void showTipHtml(const QString& html) override;
    void showTipPlainText(const QString& text) override;
    void showActionHelp(QAction* action) override;
};

#endif
