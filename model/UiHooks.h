#ifndef TW_MODEL_UIHOOKS_H
#define TW_MODEL_UIHOOKS_H

#include <QColor>
#include <QObject>
#include <QString>

class QAction;
class QToolButton;

// The model's one way up to the widgets: the main window, dialogs, views and tools.
//
// The document, the file handling and the shell call these members and never include a
// widget header. The application installs an implementation that shows real dialogs and
// reaches the main window; tests install a scripted one. Without one, the headless
// default answers every member as a run without a window would, so the model works in
// tests and tools that link no Qt Widgets.
//
// Each member states its headless answer. Add a member where a model class needs the
// window, never a widget include in model/.
class UiHooks : public QObject {
    Q_OBJECT
public:
    UiHooks() = default;
    ~UiHooks() override;

    // The installed hooks, or the headless default.
    static UiHooks& current();
    // Installs `hooks` (not owned) until it is destroyed or another is installed; null
    // returns to the headless default.
    static void install(UiHooks* hooks);

    // --- Main window status bar ---
    // Shows `text` in the main window's status bar for `timeoutMs` milliseconds, or until
    // it is cleared or replaced when 0. Headless: nothing.
    virtual void showStatusMessage(const QString& text, int timeoutMs);
    // Clears the status bar's message. Headless: nothing.
    virtual void clearStatusMessage();

    // --- Colour settings ---
    // A new swatch button for a colour setting: no parent, no focus, `changeAction` as its
    // default action (so it shows the action's icon), `toolTip` as its tool tip. A
    // container may show it but must take it back out (no parent) before the container
    // is destroyed; the button is deleted with `owner` when it has no parent then.
    // Headless: null (there are no widgets).
    virtual QToolButton* newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner);
    // The modal colour dialog over the main window, opened on `initial`: the colour the
    // user accepted, or an invalid colour when cancelled. Headless: an invalid colour.
    virtual QColor getColor(const QColor& initial);
    // The colour dialog's custom colours, shared by every dialog of the run: how many
    // there are, and each by index. Headless: none (0), an invalid colour, nothing kept.
    virtual int customColorCount() const;
    virtual QColor customColor(int index) const;
    virtual void setCustomColor(int index, const QColor& color);

    // --- Boxes ---
    // An information box over the main window with `title`, `text` (rich text) and one OK
    // button; returns when the user has closed it. Headless: the title and text go to the
    // session log as one line and the call returns at once.
    virtual void information(const QString& title, const QString& text);

    // --- Update and news checks ---
    // An information box over the main window with `title`, `text` and two buttons, added
    // in this order: `acceptText` (the accept role) and `rejectText` (the reject role). True
    // when the user clicked the first; closing the box counts as the second. Headless: the
    // title and text go to the session log as one line and the answer is false.
    virtual bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                                       const QString& rejectText);
    // Closes the main window as the user would, so its own closing rules apply. Headless:
    // nothing.
    virtual void closeMainWindow();

    // --- Tip window ---
    // Shows the what's-this help of `action`, with its shortcut, in the Tip window, as when
    // the pointer rests on it; an action without help leaves the window as it is. Headless:
    // nothing.
    virtual void showActionHelp(QAction* action);
};

#endif
