// The window's title and action states for the open image, the unsaved-changes question,
// Save and Apply, and closing, which saves the layout and waits until the engine has finished
// its last command.

#include "ui/mainwindow/TwMainWindow.h"

#include "app/FileHandler.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/UnsavedChanges.h"
#include "model/UserDialogs.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "ui/common/GmSubWindow.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/mainwindow/PanelLayout.h"
#include "ui/tools/GmTool.h"
#include "ui/tools/NoTool.h"
#include "ui/views/ViewOptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QSettings>
#include <QToolBar>
#include <QStatusBar>

namespace {

// The most characters of a file name the title shows: a name stored in a project may be far
// longer than a window system takes in a title.
constexpr qsizetype kTitleNameCharacters = 120;

// The file-name part of `path`, cut in its middle when it is too long for the title.
QString titleName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.size() <= kTitleNameCharacters)
        return name;
    qsizetype head = kTitleNameCharacters / 2;
    qsizetype tail = kTitleNameCharacters - 1 - head;
    // Never a character's half on either side of the cut.
    if (name.at(head - 1).isHighSurrogate())
        --head;
    if (name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}

} // namespace

void TwMainWindow::connectImageStates()
{
    connect(GmModel::instance(), &GmModel::tellImageChanged, this, &TwMainWindow::imageChangedSlot);
    connect(GmModel::instance(), &GmModel::resolutionChanged, this, &TwMainWindow::setWindowTitleSlot);
    // Saving a project gives the work a project to go back to, whenever it happens.
    connect(fileHandler_, &FileHandler::projectPathChanged, this, &TwMainWindow::updateRevertProjectEnabledness);
    setWindowTitleSlot();
}

void TwMainWindow::setWindowTitleSlot()
{
    GmModel* model = GmModel::instance();
    TwSourceImage* image = model->sourceImage();
    if (!image) {
        setWindowTitle(setup_.product.displayName);
        return;
    }
    image->refreshDisplay();
    const QImage& pixels = image->displayImage();
    setWindowTitle(QStringLiteral("%1: %2 (%3 x %4) @ 1:%5")
                       .arg(setup_.product.displayName, titleName(image->fileName()))
                       .arg(pixels.width())
                       .arg(pixels.height())
                       .arg(model->resolution()));
}

void TwMainWindow::imageChangedSlot(const TwSourceImage* image)
{
    const bool present = image;
    if (present)
        showWelcomeTip();
    else if (NoTool* none = defaultTool(); none && GmTool::currentTool() != none)
        none->installSlot();
    setWindowTitleSlot();
    actionState_.imageOpen = present;
    updateActionStates(ImageChange);
    updateShowEdgesSlot();
    updateRevertProjectEnabledness();
}

void TwMainWindow::updateRevertProjectEnabledness()
{
    actionState_.project = fileHandler_ && !fileHandler_->projectPath().isEmpty();
    updateActionStates(ProjectChange);
}

bool TwMainWindow::confirmOnClose() const
{
    return UnsavedChanges::current().confirmOnClose();
}

void TwMainWindow::setConfirmOnClose(bool confirm)
{
    UnsavedChanges::current().setConfirmOnClose(confirm);
}

bool TwMainWindow::confirmDiscard(const QString& title)
{
    // The question and its rules are the application's, shared with the file handling.
    return UnsavedChanges::current().confirmDiscard(title);
}

void TwMainWindow::loadFile(const QString& path)
{
    if (fileHandler_)
        fileHandler_->loadFile(path);
}

void TwMainWindow::saveAndApplySlot()
{
    showCutoutTab();
    setConfirmOnClose(false);
    if (!commandThread_ || commandThread_->changeCount() == cutoutChangeMark) {
        close();
        return;
    }
    // The close waits until the cut-out has been made: a result that is not the current
    // cut-out is never handed back.
    applyingCutout_ = true;
    beginWaiting();
    connect(commandThread_, &LorimatThread::stateChanged, this, &TwMainWindow::applyCutoutWhenMadeSlot,
            Qt::QueuedConnection);
    commandThread_->submitCommand(new LmCmdGenerateMask(GmModel::instance()), LorimatThread::MustRun);
    // A dead engine refuses the command at once and nothing more happens on the thread.
    applyCutoutWhenMadeSlot();
}

void TwMainWindow::applyCutoutWhenMadeSlot()
{
    if (!applyingCutout_ || !commandThread_ || !commandThread_->isIdle())
        return;
    applyingCutout_ = false;
    disconnect(commandThread_, &LorimatThread::stateChanged, this, &TwMainWindow::applyCutoutWhenMadeSlot);
    endWaiting();
    if (commandThread_->changeCount() == cutoutChangeMark) {
        close();
        return;
    }
    // Discarded or failed: the image and the work stay, and leaving asks again.
    setConfirmOnClose(true);
    const QString failed = tr("The cut-out could not be made");
    statusBar()->showMessage(failed, 0);
    UserDialogs::current().warning(tr("Save and Apply"),
                                   failed + tr(", so nothing was applied. Your image and your work are still open."));
}

void TwMainWindow::beginWaiting()
{
    if (!waitCursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
    setEnabled(false);
}

void TwMainWindow::endWaiting()
{
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    waitCursor_ = false;
    setEnabled(true);
}

void TwMainWindow::closeEvent(QCloseEvent* event)
{
    if (closurePending_) {
        // Back from the drain; a close asked for again meanwhile waits for it like the first.
        if (commandThread_ && !commandThread_->isIdle()) {
            event->ignore();
            return;
        }
        endClosing();
        event->accept();
        return;
    }
    if (applyingCutout_) {
        // Save and Apply closes the window itself once its cut-out is there.
        event->ignore();
        return;
    }
    if (commandThread_ && !commandThread_->isOpen())
        commandThread_->setOpen(true);
    // Whether anything would be lost depends on the saves still being written.
    if (fileHandler_)
        fileHandler_->waitForSaves();
    if (!confirmDiscard(tr("Unsaved changes"))) {
        event->ignore();
        return;
    }
    statusBar()->showMessage(tr("Exiting ") + setup_.product.displayName + QStringLiteral("..."), 0);
    beginWaiting();
    saveWindowState();
    GmModel::instance()->closeImage();
    // Closed at once only when nothing is queued or running and no completion is still to
    // come; otherwise closureComplete follows the last completion.
    if (!commandThread_ || (commandThread_->beginClosure() && commandThread_->isIdle())) {
        endClosing();
        event->accept();
        return;
    }
    closurePending_ = true;
    connect(commandThread_, &LorimatThread::closureComplete, this, &QWidget::close);
    event->ignore();
}

void TwMainWindow::endClosing()
{
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    waitCursor_ = false;
    if (commandThread_)
        commandThread_->deleteLater();
    commandThread_ = nullptr;
}

void TwMainWindow::saveWindowState()
{
    panelLayout_->save();
}
