#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/NoTool.h"
#include "ui/tools/PanTool.h"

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
        if (event->modifiers() == Qt::NoModifier) {
            GmTool* current = GmTool::currentTool();
            if (handTool_ && current != handTool_ && handTool_->isEnabled()) {
                keptTool_ = current;
                handTool_->installSlot();
            }
        } else {
            // A modified Space gives up the return to the kept tool.
            keptTool_ = nullptr;
        }
        break;
    case Qt::Key_Escape:
        escapeCurrentTool(event);
        return;
    case Qt::Key_Period:
        if (event->modifiers() == Qt::ControlModifier) {
            escapeCurrentTool(event);
            return;
        }
        break;
    case Qt::Key_Backspace:
        GmModel::instance()->deleteActiveRegionSlot();
        break;
    default:
        break;
    }
    if (GmTool* tool = GmTool::currentTool())
        tool->keyEvent(event);
}

void TwMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space && keptTool_) {
        // A tool chosen while Space was held stays current.
        GmTool* kept = keptTool_;
        if (GmTool::currentTool() == handTool_)
            kept->installSlot();
        keptTool_ = nullptr;
    }
    if (GmTool* tool = GmTool::currentTool())
        tool->keyEvent(event);
}

void TwMainWindow::escapeCurrentTool(QKeyEvent* event)
{
    if (GmTool* tool = GmTool::currentTool())
        tool->escape();
    // Escape may have made another tool current; that one sees the key.
    if (GmTool* tool = GmTool::currentTool())
        tool->keyEvent(event);
}

void TwMainWindow::escapeKeyPressedSlot(QKeyEvent* event)
{
    keyPressEvent(event);
}

void TwMainWindow::restoreTool()
{
    GmTool* current = GmTool::currentTool();
    if (current && current->isEnabled())
        return;
    if (selectTool_ && selectTool_->isEnabled())
        selectTool_->installSlot();
    else if (defaultTool_)
        defaultTool_->installSlot();
}

void TwMainWindow::installToolFor(GmTool* tool)
{
    GmTool* chosen = defaultTool_;
    if (tool && tool->isAllowedOnViewTab())
        chosen = tool;
    else if (selectTool_ && selectTool_->isAllowedOnViewTab())
        chosen = selectTool_;
    if (chosen && chosen != GmTool::currentTool())
        chosen->installSlot();
}

void TwMainWindow::regionCreatedSlot()
{
    if (selectTool_)
        selectTool_->installSlot();
}

void TwMainWindow::setViewTab(int viewTabs, ImageView::ViewTab preferred)
{
    // The Hand Tool on the space bar is a pause in the kept tool's work: the tab stays.
    if (keptTool_)
        return;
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
