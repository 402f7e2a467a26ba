#ifndef TW_APP_TWUIHOOKS_H
#define TW_APP_TWUIHOOKS_H

#include "app/TipDisplay.h"
#include "model/ColourControls.h"
#include "model/StatusAndTips.h"
#include "model/UnsavedChanges.h"
#include "model/UserDialogs.h"
#include "model/WindowControl.h"

#include <QPointer>
#include <QWidget>

// The application's answers to the document's roles: real dialogs, boxes and buttons,
// parented by the main window once the program has given it (before that, parentless), the
// window's enabled state, its status bar (when it is a QMainWindow; nowhere before) and the
// Tip window the program gives. The program installs them (installRoles) and joins the
// window's parts to them; nothing below the program casts to this class.
class TwUiHooks : public UserDialogs,
                  public UnsavedChanges,
                  public WindowControl,
                  public StatusAndTips,
                  public ColourControls {
public:
    explicit TwUiHooks(QWidget* mainWindow = nullptr);

    // Installs these hooks for each role they answer, until they are destroyed.
    void installRoles();

    QWidget* mainWindow() const { return mainWindow_; }
    // The window takes the enabled state last asked for (setMainWindowEnabled).
    void setMainWindow(QWidget* mainWindow);

    // The Tip window (an object that is a TipDisplay), while it lives. Without one, action
    // help is dropped and tip texts go to the session log, as headless.
    void setTipDisplay(QObject* display);
    TipDisplay* tipDisplay() const;

    // --- UserDialogs ---
    bool question(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                               const QString& rejectText) override;
    QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                            QString* selectedFilter) override;

    // --- UnsavedChanges ---
    // Also records how the program is being left (the application object's exit
    // disposition, when there is one). True at once, disposition 2, when the document holds
    // nothing to lose or (stand-alone) the project was saved or loaded after the last change
    // (a saved cut-out keeps none of the work). Otherwise true without a box, disposition 0,
    // while confirmOnClose is off (after Save and Apply); else the box with Save Project,
    // Discard and Cancel, Cancel the default: Discard gives disposition 1 and true; Save
    // Project saves the project (asking for its name when the document is none yet) and,
    // once it is written, answers true with disposition 2 (1 in the host's modes, which get
    // no result); a cancelled or failed save answers false.
    bool confirmDiscard(const QString& title) override;
    bool confirmOnClose() const override { return confirmOnClose_; }
    void setConfirmOnClose(bool confirm) override { confirmOnClose_ = confirm; }

    // --- WindowControl ---
    void setMainWindowEnabled(bool enabled) override;
    void closeMainWindow() override;
    // Through the window's file handling, as a dropped file; nothing without it.
    void loadFile(const QString& path) override;

    // --- StatusAndTips ---
    void showStatusMessage(const QString& text, int timeoutMs) override;
    void clearStatusMessage() override;
    void showTipHtml(const QString& html) override;
    void showTipPlainText(const QString& text) override;
    void showActionHelp(QAction* action) override;

    // --- ColourControls ---
    QToolButton* newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner) override;
    QColor getColor(const QColor& initial) override;
    int customColorCount() const override;
    QColor customColor(int index) const override;
    void setCustomColor(int index, const QColor& color) override;

private:
    QPointer<QWidget> mainWindow_;
    bool mainWindowEnabled_ = true;
    QPointer<QObject> tipDisplay_;
    bool confirmOnClose_ = true;
};

#endif
