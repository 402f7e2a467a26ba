/*
 * Answers the document's requests for dialogs, window control, status texts, tips and colour
 * buttons with real Qt widgets. One object serves all five roles, and its calls use whichever main
 * window and Tip window are set at that moment. Both are held as guarded pointers: once either is
 * destroyed it reads as null, and calls go parentless, do nothing or fall back to the headless
 * tips. confirmDiscard() makes the main decision here, recording the exit disposition that
 * TwAppStandAlone::handBack() later tests.
 */
#include "app/TwUiHooks.h"

#include "app/FileHandler.h"
#include "app/TwApp.h"
#include "model/GmModel.h"
#include "model/LaunchMode.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

QStatusBar* statusBarOf(QWidget* window)
{
    // A null window passes through the cast as null. For a QMainWindow that has no status bar yet,
    // statusBar() creates one.
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    return mainWindow ? mainWindow->statusBar() : nullptr;
}

} // namespace

TwUiHooks::TwUiHooks(QWidget* mainWindow)
    : mainWindow_(mainWindow)
{
}

void TwUiHooks::installRoles()
{
    UserDialogs::install(this);
    UnsavedChanges::install(this);
    WindowControl::install(this);
    StatusAndTips::install(this);
    ColourControls::install(this);
}

void TwUiHooks::setMainWindow(QWidget* mainWindow)
{
    mainWindow_ = mainWindow;
    // Applies a state that may have been asked for before this window existed, such as a disable
    // during start-up.
    if (mainWindow_)
        mainWindow_->setEnabled(mainWindowEnabled_);
}

void TwUiHooks::setTipDisplay(QObject* display)
{
    tipDisplay_ = display;
}

TipDisplay* TwUiHooks::tipDisplay() const
{
    // The stored type is a plain QObject, so the interface is found by a cast at run time. It
    // gives null for a destroyed object and for one that is no TipDisplay.
    return dynamic_cast<TipDisplay*>(tipDisplay_.data());
}

void TwUiHooks::showStatusMessage(const QString& text, int timeoutMs)
{
    if (QStatusBar* bar = statusBarOf(mainWindow_))
        bar->showMessage(text, timeoutMs);
}

void TwUiHooks::clearStatusMessage()
{
    if (QStatusBar* bar = statusBarOf(mainWindow_))
        bar->clearMessage();
}

QToolButton* TwUiHooks::newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner)
{
    auto* button = new QToolButton;
    button->setFocusPolicy(Qt::NoFocus);
    button->setDefaultAction(changeAction);
    // Comes after setDefaultAction(), which copies the action's own tool tip to the button and
    // would overwrite this one.
    button->setToolTip(toolTip);
    // A button lent to a container that still holds it goes with that container.
    QObject::connect(owner, &QObject::destroyed, button, [button] {
        // Without a parent nothing else would delete the button when its owner goes. The button is
        // also the connection's context, so this does not run if a container has already deleted
        // it. Widgets must not be deleted once the application object is gone, hence the second
        // test.
        if (!button->parentWidget() && QApplication::instance())
            delete button;
    });
    return button;
}

QColor TwUiHooks::getColor(const QColor& initial)
{
    return QColorDialog::getColor(initial, mainWindow_);
}

int TwUiHooks::customColorCount() const
{
    return QColorDialog::customCount();
}

QColor TwUiHooks::customColor(int index) const
{
    return QColorDialog::customColor(index);
}

void TwUiHooks::setCustomColor(int index, const QColor& color)
{
    QColorDialog::setCustomColor(index, color);
}

bool TwUiHooks::question(const QString& title, const QString& text)
{
    // No is the default and also what Escape gives, so only an explicit Yes returns true.
    return QMessageBox::question(mainWindow_, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void TwUiHooks::information(const QString& title, const QString& text)
{
    QMessageBox::information(mainWindow_, title, text, QMessageBox::Ok);
}

bool TwUiHooks::confirmDiscard(const QString& title)
{
    TwApp* app = TwApp::instance();
    const auto leaveWith = [app](int disposition) {
        if (app)
            app->setExitDisposition(disposition);
    };
    // Clears what an earlier attempt to leave may have recorded. Paths that return without another
    // call keep 0, the one value with which handBack() writes a result.
    leaveWith(0);
    const GmModel* model = GmModel::instance();
    const bool nothingToLose = !model->hasMask() && model->regions().isEmpty() && model->forcedEdges().isEmpty();
    FileHandler* files = FileHandler::instance();
    // Only a project keeps the work: a saved cut-out holds none of the masks, patches and edges.
    const bool saved = isStandAloneRun() && files && files->changesSinceProjectSave() == 0;
    // Tested before confirmOnClose_, so an empty document leaves with 2 and hands nothing back
    // even when the question is switched off.
    if (nothingToLose || saved) {
        leaveWith(2);
        return true;
    }
    // The disposition is still 0 here, so the result goes back to the plug-in.
    if (!confirmOnClose_)
        return true;
    QMessageBox box(QMessageBox::Warning, title,
                    QCoreApplication::translate("TwMainWindow", "You have made unsaved changes that will be lost.\n"
                                                                "Do you wish to discard these changes?"),
                    QMessageBox::Discard | QMessageBox::Cancel, mainWindow_);
    const QAbstractButton* saveProject =
        files ? box.addButton(QCoreApplication::translate("TwMainWindow", "Save Project"), QMessageBox::AcceptRole)
              : nullptr;
    // Enter and Escape both end in Cancel, which falls through to the final return.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Discard)) {
        leaveWith(1);
        return true;
    }
    // Saved, the work is kept; the image-editor host gets no result it was not asked for.
    if (saveProject && box.clickedButton() == saveProject && files->saveProjectAndWait()) {
        leaveWith(isStandAloneRun() ? 2 : 1);
        return true;
    }
    // Reached after Cancel and after a save that did not succeed. The disposition remains 0, and
    // the next attempt to leave starts afresh.
    return false;
}

void TwUiHooks::warning(const QString& title, const QString& text)
{
    QMessageBox::warning(mainWindow_, title, text, QMessageBox::Ok);
}

QString TwUiHooks::getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                                   const QString& filter)
{
    // A parent value other than MainWindowParent opens the dialog without a parent, even when the
    // window exists.
    return QFileDialog::getOpenFileName(parent == MainWindowParent ? mainWindow_.data() : nullptr, caption, folder,
                                        filter);
}

QString TwUiHooks::getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                                   QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(mainWindow_, caption, proposal, filter, selectedFilter);
}

bool TwUiHooks::informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                                      const QString& rejectText)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, mainWindow_);
    const QAbstractButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    box.addButton(rejectText, QMessageBox::RejectRole);
    box.exec();
    // Closing the box counts as the reject button, the only one with that role, and so gives
    // false.
    return box.clickedButton() == accept;
}

void TwUiHooks::setMainWindowEnabled(bool enabled)
{
    // Remembered even without a window, so that setMainWindow() can apply it later.
    mainWindowEnabled_ = enabled;
    if (mainWindow_)
        mainWindow_->setEnabled(enabled);
}

void TwUiHooks::closeMainWindow()
{
    // close() sends a close event that the window may refuse, so it can still be open afterwards.
    if (mainWindow_)
        mainWindow_->close();
}

void TwUiHooks::loadFile(const QString& path)
{
    if (FileHandler* files = FileHandler::instance())
        files->loadFile(path);
}

void TwUiHooks::showActionHelp(QAction* action)
{
    if (TipDisplay* display = tipDisplay())
        display->showActionHelp(action);
}

void TwUiHooks::showTipHtml(const QString& html)
{
    // Looked up anew for each text, so tips move to the headless output as soon as the Tip window
    // is destroyed.
    if (TipDisplay* display = tipDisplay())
        display->showTipHtml(html);
    else
        StatusAndTips::headless().showTipHtml(html);
}

void TwUiHooks::showTipPlainText(const QString& text)
{
    if (TipDisplay* display = tipDisplay())
        display->showTipPlainText(text);
    else
        StatusAndTips::headless().showTipPlainText(text);
}
