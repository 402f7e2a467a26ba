#ifndef TW_MODEL_UIHOOKS_H
#define TW_MODEL_UIHOOKS_H

#include <QColor>
#include <QObject>
#include <QString>

class GmRegion;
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

    // --- View options ---
    // The mask opacity of the view options, 0 (transparent) to 1 (opaque). Headless: 0.5.
    virtual qreal maskOpacity() const;
    // Whether the "Show Object Edges" view option is on. Headless: false.
    virtual bool showVectorEdgesChecked() const;

    // --- Main window ---
    // Disables or enables the main window (while the document waits for the engine).
    // Headless: nothing.
    virtual void setMainWindowEnabled(bool enabled);
    // A question box over the main window with the buttons Yes and No, No the default; true
    // when the user chose Yes. Headless: false, the default answer.
    virtual bool question(const QString& title, const QString& text);
    // The unsaved-changes question of the main window under `title`: true when the action
    // may go ahead (nothing would be lost, or the user chose to discard), false when the
    // user cancelled. Headless: false, the box's default button (Cancel).
    virtual bool confirmDiscard(const QString& title);
    // A warning box over the main window with `title`, `text` and one Ok button; returns
    // when the user has closed it. Headless: the title and text go to the session log.
    virtual void warning(const QString& title, const QString& text);

    // --- File dialogs ---
    // Who parents a file dialog.
    enum DialogParent { NoParent, MainWindowParent };
    // The file dialog for opening one file, with default options: the chosen path, or an
    // empty string when cancelled. Headless: empty.
    virtual QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                                    const QString& filter);
    // The file dialog for saving, over the main window, with default options: the chosen
    // path (empty when cancelled); `selectedFilter`, when given, receives the filter chosen.
    // Headless: empty.
    virtual QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                                    QString* selectedFilter);

    // --- Brushing tools ---
    // While the brushing tools exist they register their controls (BrushControls) and these
    // five members answer from them; the headless answers below hold without them.
    // The shared brush Size. Headless: 10, as without the tool.
    virtual int brushSize() const;
    // Sets the shared brush Size (its control holds it to 1..400) and rebuilds the brush
    // cursor. Headless: nothing.
    virtual void setBrushSize(int size);
    // The brush Strength, 0..7 (the label level Local and Global strokes follow). Headless: 0.
    virtual int brushStrength() const;
    // The clean tool's Strength, 1..20. Headless: 3, or the value last set.
    virtual int cleanStrength() const;
    // Headless: the value is kept, held to 1..20.
    virtual void setCleanStrength(int strength);

    // --- Tip window ---
    // Shows a help text in the Tip window, as rich text or as plain text. Headless: the text
    // goes to the session log.
    virtual void showTipHtml(const QString& html);
    virtual void showTipPlainText(const QString& text);
    // Shows the what's-this help of `action`, with its shortcut, in the Tip window, as when
    // the pointer rests on it; an action without help leaves the window as it is. Headless:
    // nothing.
    virtual void showActionHelp(QAction* action);

    // --- Application ---
    // How the program was started: 0 stand-alone, 2 and 3 the image-editor plug-in's modes
    // (mapped files, control file). Headless: 0.
    virtual int launchMode() const;
    // Opens a file the desktop asked the running program to open, as a file dropped on the
    // window would be (a project by its extension, else an image). Headless: the path goes
    // to the session log and nothing is opened.
    virtual void loadFile(const QString& path);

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

    // --- Patches and view tabs ---
    // A patch left the document: the polygon patch tool abandons a polygon it is drawing for
    // it. Headless: nothing.
    virtual void regionRemoved(GmRegion* region);
    // The cut-out preview tool previews `region` (a cut-out of the patch). Headless: nothing,
    // as before the tool exists.
    virtual void previewRegion(GmRegion* region);
    // Brings the main window's Workspace or Cut-out view tab to the front. Headless: nothing.
    virtual void showWorkspaceTab();
    virtual void showCutoutTab();

signals:
    // The mask opacity control moved (its new position; receivers read maskOpacity()).
    // Headless: never emitted.
    void maskOpacityChanged(int position);

private:
    int cleanStrength_ = 3;
};

#endif
