// The window's command actions, made from their table (WindowActionTable.cpp), and the
// enabled rules applied after each change they follow.

#include "ui/mainwindow/TwMainWindow.h"

#include "app/FileHandler.h"
#include "app/UpdateNewsChecks.h"
#include "model/GmModel.h"
#include "model/LaunchMode.h"
#include "ui/mainwindow/MainWindowResources.h"
#include "ui/tools/GmTool.h"

#include <QActionGroup>
#include <QShortcut>

void TwMainWindow::createActions()
{
    initMainWindowResources();
    const WindowActions::Setup made{setup_.product.displayName, setup_.company.organisationName, isStandAloneRun(),
                                    !setup_.product.newsPage.isEmpty()};
    actions_ = std::make_unique<WindowActions>(
        windowActionRows(), made, *this,
        WindowActionTargets{*this, *fileHandler_, *imageView_, *GmModel::instance(), setup_.checks});

    // Redo's second key works anywhere in the window, menu open or not, and does what
    // the action does (nothing while it is disabled).
    auto* redoShortcut = new QShortcut(QKeySequence(tr("Ctrl+Shift+Z", "Edit|Redo")), this);
    redoShortcut->setContext(Qt::WindowShortcut);
    connect(redoShortcut, &QShortcut::activated, redoAction(), &QAction::trigger);

    toolActionGroup_ = GmTool::toolActionGroup();
    if (!toolActionGroup_->parent())
        toolActionGroup_->setParent(this);

    if (setup_.checks && newsAction()) {
        connect(setup_.checks, &UpdateNewsChecks::newsAvailability, this, [this](bool available) {
            actionState_.newsAvailable = available;
            updateActionStates(NewsChange);
        });
        actionState_.newsAvailable = setup_.checks->isNewsAvailable();
    } else {
        actionState_.newsAvailable = true;
    }
    // No image yet.
    imageChangedSlot(nullptr);
    updateActionStates(NewsChange);
}

void TwMainWindow::updateActionStates(unsigned changes)
{
    actions_->updateEnabled(changes, actionState_);
}

void TwMainWindow::setShortcutWithTip(QAction* action, const QKeySequence& shortcut)
{
    action->setShortcut(shortcut);
    action->setToolTip(action->toolTip() + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}
