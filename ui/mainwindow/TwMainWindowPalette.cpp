#include "ui/mainwindow/TwMainWindow.h"

#include "app/HelpText.h"
#include "ui/mainwindow/MainWindowResources.h"
#include "ui/mainwindow/ToolPalette.h"

#include <QAction>

namespace {

// A button action that shows and hides `panel` and stays checked while it is shown.
QAction* panelButtonAction(GmSubWindow* panel, const QString& icon, QObject* parent)
{
    QAction* toggle = panel->toggleViewAction();
    auto* action = new QAction(QIcon(icon), toggle->text(), parent);
    action->setCheckable(toggle->isCheckable());
    action->setChecked(toggle->isChecked());
    action->setToolTip(panel->toolTip());
    QString help = panel->whatsThis();
    appendShortcutToTip(help, toggle->shortcut());
    action->setWhatsThis(help);
    // A panel its view tab does not allow stays hidden: the button then shows that too.
    QObject::connect(action, &QAction::triggered, toggle, [action, toggle] {
        toggle->trigger();
        action->setChecked(toggle->isChecked());
    });
    QObject::connect(toggle, &QAction::toggled, action, &QAction::setChecked);
    return action;
}

} // namespace

void TwMainWindow::buildToolPalette()
{
    initMainWindowResources();
    toolPalette_ = new ToolPalette(2, this, windowMenu_, QStringLiteral("F5"));
    toolPalette_->setHeader(QStringLiteral(":/images/maker_logo.png"), QStringLiteral(":/images/maker_logo_blue.png"),
                            tr("Go To Osgrove Homepage"), setup_.product.homeUrl(setup_.company));

    toolPalette_->addSeparator();
    // The background picker's two swatches come here, two rows by two columns.
    toolPalette_->addSeparator();
    toolPalette_->addAction(generateMaskAction_, 1, 2);
    if (colourWorkspace_) {
        colourWorkspaceButtonAction_ =
            panelButtonAction(colourWorkspace_, QStringLiteral(":/images/palette.png"), toolPalette_);
        toolPalette_->addAction(colourWorkspaceButtonAction_, 1, 2);
    }
    toolPalette_->addSeparator();

    addAction(toolPalette_->toggleViewAction());
}
