/*
 * Answers the model's user-interface requests with real Qt widgets, using one registered main
 * window as dialog parent and status bar. The window is held by a QPointer, which turns null when
 * the window is destroyed.
 */
#include "app/AppUiHooks.h"

#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>

void AppUiHooks::setMainWindow(QMainWindow* window)
{
    mainWindow_ = window;
}

QMainWindow* AppUiHooks::mainWindow() const
{
    return mainWindow_;
}

void AppUiHooks::showStatusMessage(const QString& text, int timeoutMs)
{
    if (mainWindow_)
        mainWindow_->statusBar()->showMessage(text, timeoutMs);
}

void AppUiHooks::clearStatusMessage()
{
    if (mainWindow_)
        mainWindow_->statusBar()->clearMessage();
}

QToolButton* AppUiHooks::newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner)
{
    auto* button = new QToolButton;
    button->setFocusPolicy(Qt::NoFocus);
    button->setDefaultAction(changeAction);
    button->setToolTip(toolTip);
    // A button lent to a container that still holds it goes with that container.
    QObject::connect(owner, &QObject::destroyed, button, [button] {
        // A button with a parent is deleted by that parent, and no widget may be deleted after the
        // application object is gone. The button is also the connection's context, so nothing runs
        // here if it dies before the owner.
        if (!button->parentWidget() && QApplication::instance())
            delete button;
    });
    return button;
}

QColor AppUiHooks::getColor(const QColor& initial)
{
    return QColorDialog::getColor(initial, mainWindow_);
}

int AppUiHooks::customColorCount() const
{
    return QColorDialog::customCount();
}

QColor AppUiHooks::customColor(int index) const
{
    return QColorDialog::customColor(index);
}

void AppUiHooks::setCustomColor(int index, const QColor& color)
{
    QColorDialog::setCustomColor(index, color);
}
