#ifndef TW_APP_TWUIHOOKS_H
#define TW_APP_TWUIHOOKS_H

#include "model/UiHooks.h"

#include <QPointer>
#include <QWidget>

// The application's UiHooks: real dialogs and boxes, parented by the main window once it
// is known (before that, parentless).
class TwUiHooks : public UiHooks {
    Q_OBJECT
public:
    explicit TwUiHooks(QWidget* mainWindow = nullptr);

    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    void information(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> mainWindow_;
};

#endif
