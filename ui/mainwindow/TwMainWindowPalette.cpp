/*
 * Fills the tool palette with buttons for the brushes, patch tools, other tools and the cut-out
 * command, plus one that shows the colour workspace. Buttons reuse the actions of the tools, while
 * the panel button gets an action of its own that is kept in step with the panel's toggle. The
 * palette is built after the menus and panels, because it is handed the Window menu and adds the
 * colour workspace button if that panel exists.
 */
#include "ui/mainwindow/TwMainWindow.h"

#include "app/HelpText.h"
#include "ui/mainwindow/MainWindowResources.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/CleanTool.h"
#include "ui/tools/ForcedEdgeTool.h"
#include "ui/tools/PanTool.h"
#include "ui/tools/RegionBrushTool.h"
#include "ui/tools/RegionPolyTool.h"
#include "ui/tools/RegionRectTool.h"
#include "ui/tools/TestRenderTool.h"
#include "ui/tools/ZoomTool.h"

#include <QAction>

namespace {

// A button action that shows and hides `panel` and stays checked while it is shown.
QAction* panelButtonAction(GmSubWindow* panel, const QString& icon, QObject* parent)
{
    QAction* toggle = panel->toggleViewAction();
    // A second action lets the button carry its own icon and help while the panel's toggle stays
    // unchanged in the menu.
    auto* action = new QAction(QIcon(icon), toggle->text(), parent);
    action->setCheckable(toggle->isCheckable());
    action->setChecked(toggle->isChecked());
    action->setToolTip(panel->toolTip());
    QString help = panel->whatsThis();
    appendShortcutToTip(help, toggle->shortcut());
    action->setWhatsThis(help);
    // A panel its view tab does not allow stays hidden: the button then shows that too.
    QObject::connect(action, &QAction::triggered, toggle, [action, toggle] {
        // The click has already flipped the button's check mark. If the panel refuses to show, the
        // toggle stays unchecked and no toggled signal comes, so the state is read back here.
        toggle->trigger();
        action->setChecked(toggle->isChecked());
    });
    // Covers changes made elsewhere, such as from the menu. setChecked does not emit triggered, so
    // the two actions do not call each other in a circle.
    QObject::connect(toggle, &QAction::toggled, action, &QAction::setChecked);
    return action;
}

QAction* actionOf(const GmTool* tool)
{
    return tool ? tool->action() : nullptr;
}

// The actions that exist, in order.
QList<QAction*> present(QList<QAction*> actions)
{
    // Groups are built from tools that may not exist; dropping the nulls keeps the order of the
    // rest.
    actions.removeAll(nullptr);
    return actions;
}

} // namespace

void TwMainWindow::buildToolPalette()
{
    initMainWindowResources();
    toolPalette_ = new ToolPalette(2, this, windowMenu_, QStringLiteral("F5"));
    toolPalette_->setHeader(QStringLiteral(":/images/maker_logo.png"), QStringLiteral(":/images/maker_logo_blue.png"),
                            tr("Go To Osgrove Homepage"), setup_.product.homeUrl(setup_.company));

    const auto brush = [this](MaskBrush which) { return actionOf(maskBrush(which)); };
    for (MaskBrush which : {MaskBrush::KeepExact, MaskBrush::DeleteExact, MaskBrush::KeepLocal, MaskBrush::DeleteLocal,
                            MaskBrush::KeepGlobal, MaskBrush::DeleteGlobal})
        toolPalette_->addAction(brush(which));
    toolPalette_->addActionGroup(present({brush(MaskBrush::EraseExact), brush(MaskBrush::EraseLocal),
                                          brush(MaskBrush::EraseGlobal)}));
    toolPalette_->addActionGroup(present({brush(MaskBrush::BlendExact), brush(MaskBrush::BlendLocal),
                                          brush(MaskBrush::BlendGlobal)}));
    toolPalette_->addActionGroup(
        present({actionOf(rectanglePatchTool()), actionOf(polygonPatchTool()), actionOf(patchBrushTool())}));
    // Naming const GmTool* as the element type lets pointers to different tool classes share one
    // list.
    for (const GmTool* tool : std::initializer_list<const GmTool*>{forcedEdgeTool(), colourSamplerTool(), previewTool(),
                                                                   cleanTool(), selectTool()})
        toolPalette_->addAction(actionOf(tool));
    toolPalette_->addToolAction(actionOf(handTool()), fitOnScreenAction());
    toolPalette_->addToolAction(actionOf(zoomTool()), actualPixelsAction());

    toolPalette_->addSeparator();
    addBackgroundPicker();
    toolPalette_->addSeparator();
    toolPalette_->addAction(generateMaskAction(), 1, 2);
    if (colourWorkspace_) {
        colourWorkspaceButtonAction_ =
            panelButtonAction(colourWorkspace_, QStringLiteral(":/images/palette.png"), toolPalette_);
        toolPalette_->addAction(colourWorkspaceButtonAction_, 1, 2);
    }
    toolPalette_->addSeparator();

    // Added to the window itself, so that F5 can bring the palette back while it is hidden.
    addAction(toolPalette_->toggleViewAction());
}
