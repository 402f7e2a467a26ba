#include "ui/mainwindow/TwMainWindow.h"

#include "ui/mainwindow/ToolManager.h"

#include <QKeyEvent>
#include <QTimer>

// Keys reach the window when no focused widget takes them. The window handles Space (the Hand
// Tool while held), Escape and Ctrl+. (the tool's escape) and Backspace (delete the active
// patch, without a question); the current tool sees every key afterwards. Auto-repeats are
// dropped whole, so holding Space switches once.
void TwMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Space:
        if (tools_)
            tools_->spacePressed(event->modifiers());
        break;
    case Qt::Key_Escape:
        if (tools_)
            tools_->escapeCurrentTool(event);
        return;
    case Qt::Key_Period:
        if (event->modifiers() == Qt::ControlModifier) {
            if (tools_)
                tools_->escapeCurrentTool(event);
            return;
        }
        break;
    case Qt::Key_Backspace:
        document_.deleteActiveRegionSlot();
        break;
    default:
        break;
    }
    ToolManager::passKey(event);
}

void TwMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space && tools_)
        tools_->spaceReleased();
    ToolManager::passKey(event);
}

void TwMainWindow::escapeKeyPressedSlot(QKeyEvent* event)
{
    keyPressEvent(event);
}

void TwMainWindow::restoreTool()
{
    if (tools_)
        tools_->restoreTool();
}

void TwMainWindow::installToolFor(GmTool* tool)
{
    if (tools_)
        tools_->installToolFor(tool);
}

void TwMainWindow::regionCreatedSlot()
{
    if (tools_)
        tools_->installSelectTool();
}

void TwMainWindow::setViewTab(int viewTabs, ImageView::ViewTab preferred)
{
    if (tools_)
        tools_->setViewTab(viewTabs, preferred);
    else
        imageView_->selectTabFor(viewTabs, preferred);
}

void TwMainWindow::clearColourHighlight()
{
    emit colourHighlightClearRequested();
}

void TwMainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMainWindow::contextMenuEvent(event);
}

void TwMainWindow::focusChangedSlot(QWidget* old, QWidget* now)
{
    if (old || !now)
        return;
    for (int delay : {500, 1000, 2000, 4000})
        QTimer::singleShot(delay, this, &TwMainWindow::hideHostWindowsSlot);
}

void TwMainWindow::hideHostWindowsSlot() {}
