#ifndef TW_APP_APPUIHOOKS_H
#define TW_APP_APPUIHOOKS_H

#include "model/UiHooks.h"

#include <QPointer>

class QMainWindow;

// The application's UiHooks: real dialogs and buttons, with the main window (once it has
// registered itself) as the parent of dialogs and the owner of the status bar.
class AppUiHooks : public UiHooks {
    Q_OBJECT
public:
    // The window whose status bar shows messages and which parents the dialogs; null
    // leaves dialogs without parent and status messages unshown.
    void setMainWindow(QMainWindow* window);
    QMainWindow* mainWindow() const;

    void showStatusMessage(const QString& text, int timeoutMs) override;
    void clearStatusMessage() override;

    QToolButton* newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner) override;
    QColor getColor(const QColor& initial) override;
    int customColorCount() const override;
    QColor customColor(int index) const override;
    void setCustomColor(int index, const QColor& color) override;

private:
    QPointer<QMainWindow> mainWindow_;
};

#endif
