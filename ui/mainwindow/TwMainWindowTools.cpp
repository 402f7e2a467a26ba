/*
 * Creates the window's tools through ToolManager, hands them out and wires them to the image view
 * and the panels. createTools has to run first: it fills tools_, adds the document's patch actions
 * to the patch menu, then calls connectTools and createBrushSizeActions, which fetch the tools
 * through the accessors. connectToolsToPanels belongs after it, once the panels exist too, because
 * it reads both as they are at that moment. From then on control flows by signals, from the tools
 * to the view and panels and, for zooming, back from the Navigator.
 */
#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/common/GmAction.h"
#include "ui/common/GmSubWindow.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/CleanTool.h"
#include "ui/tools/ForcedEdgeTool.h"
#include "ui/mainwindow/ToolManager.h"
#include "ui/tools/NoTool.h"
#include "ui/tools/PanTool.h"
#include "ui/tools/RegionBrushTool.h"
#include "ui/tools/RegionPolyTool.h"
#include "ui/tools/RegionRectTool.h"
#include "ui/tools/TestRenderTool.h"
#include "ui/tools/ZoomTool.h"
#include "ui/views/NavigatorWindow.h"

#include <QApplication>
#include <QMenu>

// Null until createTools has made the manager. The tool accessors below follow the same rule, so a
// caller that may run earlier has to check the result.
SelectTool* TwMainWindow::maskBrush(MaskBrush brush) const
{
    return tools_ ? tools_->maskBrush(brush) : nullptr;
}

RegionPolyTool* TwMainWindow::polygonPatchTool() const
{
    return tools_ ? tools_->polygonPatchTool() : nullptr;
}

RegionRectTool* TwMainWindow::rectanglePatchTool() const
{
    return tools_ ? tools_->rectanglePatchTool() : nullptr;
}

RegionBrushTool* TwMainWindow::patchBrushTool() const
{
    return tools_ ? tools_->patchBrushTool() : nullptr;
}

TestRenderTool* TwMainWindow::previewTool() const
{
    return tools_ ? tools_->previewTool() : nullptr;
}

ArrowTool* TwMainWindow::selectTool() const
{
    return tools_ ? tools_->selectTool() : nullptr;
}

ForcedEdgeTool* TwMainWindow::forcedEdgeTool() const
{
    return tools_ ? tools_->forcedEdgeTool() : nullptr;
}

CleanTool* TwMainWindow::cleanTool() const
{
    return tools_ ? tools_->cleanTool() : nullptr;
}

PanTool* TwMainWindow::handTool() const
{
    return tools_ ? tools_->handTool() : nullptr;
}

ZoomTool* TwMainWindow::zoomTool() const
{
    return tools_ ? tools_->zoomTool() : nullptr;
}

NoTool* TwMainWindow::defaultTool() const
{
    return tools_ ? tools_->defaultTool() : nullptr;
}

GmTool* TwMainWindow::colourSamplerTool() const
{
    return tools_ ? tools_->colourSamplerTool() : nullptr;
}

GmTool* TwMainWindow::keptTool() const
{
    return tools_ ? tools_->keptTool() : nullptr;
}

void TwMainWindow::createTools()
{
    // The manager has to exist before anything below asks for a tool. A second call would replace
    // it and destroy the first one.
    tools_ = std::make_unique<ToolManager>(document_, commandThread_, imageView_);
    // Connected before the tools are made, so a clear request sent during their creation still
    // reaches the window.
    connect(tools_.get(), &ToolManager::colourHighlightClearRequested, this,
            &TwMainWindow::colourHighlightClearRequested);
    tools_->createTools({toolActionGroup_, toolOptions_, imageMenu_, brushMenu_, patchMenu_, viewMenu_},
                        colourWorkspace_);

    // The manager was handed this same menu just above, so the document's patch actions follow
    // whatever it put there.
    patchMenu_->addSeparator();
    patchMenu_->addActions({document_.deletePatchAction(), document_.eraseMaskInPatchAction(),
                            document_.protectPatchAction(), document_.autoFillKeepAction(),
                            document_.autoFillDeleteAction(), document_.previewCutoutAction()});
    // Its shortcut works anywhere in the window; it is in no menu.
    addAction(document_.deleteForcedEdgeAction());

    buildToolPalette();
    // This call and the next need tools_ filled: given a null tool, QObject::connect makes no
    // connection, and the tool signals and brush keys would do nothing.
    connectTools();
    createBrushSizeActions();
}

void TwMainWindow::connectTools()
{
    connect(handTool(), &PanTool::tellPan, imageView_, &ImageView::panImageViewportSlot);
    connect(selectTool(), &ArrowTool::zoomToRectSignal, imageView_, &ImageView::moveImageViewportToSlot);
    // The Zoom Tool's rectangle goes to a different slot from the Select Tool's, so the two
    // connections are not interchangeable.
    connect(zoomTool(), &ZoomTool::zoomToRectSignal, imageView_, &ImageView::minCheckedMoveImageViewportToSlot);
    // The Actual Pixels and Fit on Screen commands trigger these same two slots, so tool and menu
    // give the same result.
    connect(zoomTool(), &ZoomTool::actualPixelsSignal, imageView_, &ImageView::zoomTo100PercentSlot);
    connect(zoomTool(), &ZoomTool::fitScreenSignal, imageView_, &ImageView::fitImageOnScreenSlot);
}

void TwMainWindow::createBrushSizeActions()
{
    // The size is shared by every brushing tool, so the Delete Exact brush speaks for all.
    SelectTool* brush = maskBrush(MaskBrush::DeleteExact);
    // Neither action is put in a menu here; adding it to the window is what lets its key work.
    const auto make = [this](const QString& text, const QString& shortcut) {
        auto* action = new GmAction(text, this);
        setShortcutWithTip(action, QKeySequence(shortcut));
        addAction(action);
        return action;
    };
    increaseBrushSizeAction_ = make(tr("Increase Brush Size"), tr("]"));
    connect(increaseBrushSizeAction_, &QAction::triggered, brush, &BrushingTool::increaseBrushSizeSlot);
    decreaseBrushSizeAction_ = make(tr("Decrease Brush Size"), tr("["));
    connect(decreaseBrushSizeAction_, &QAction::triggered, brush, &BrushingTool::decreaseBrushSizeSlot);
}

void TwMainWindow::connectToolsToPanels()
{
    // The zoom actions and the Zoom Tool zoom through the Navigator, which says how far they can.
    ZoomTool* zoom = zoomTool();
    // The Zoom In and Zoom Out rows of the action table have no trigger of their own, so without a
    // Navigator nothing here makes them zoom.
    if (navigatorWindow_) {
        connect(zoomInAction(), &QAction::triggered, navigatorWindow_, &NavigatorWindow::zoomInSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomInEnabled, zoomInAction(), &QAction::setEnabled);
        connect(zoomOutAction(), &QAction::triggered, navigatorWindow_, &NavigatorWindow::zoomOutSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomOutEnabled, zoomOutAction(), &QAction::setEnabled);
        // Slider values travel both ways between the Navigator and the tool, so a slot that
        // answered each value by signalling it again would loop.
        connect(navigatorWindow_, &NavigatorWindow::zoomSliderChange, zoom, &ZoomTool::setZoomSliderValue);
        connect(zoom, &ZoomTool::zoomSliderChanged, navigatorWindow_, &NavigatorWindow::syncBoxFromSliderSlot);
        connect(zoom, &ZoomTool::zoomInSignal, navigatorWindow_, &NavigatorWindow::zoomInSlot);
        connect(zoom, &ZoomTool::zoomOutSignal, navigatorWindow_, &NavigatorWindow::zoomOutSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomInEnabled, zoom, &ZoomTool::zoomInEnabledSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomOutEnabled, zoom, &ZoomTool::zoomOutEnabledSlot);
    }
    // A new patch opens both patch panels and the Select Tool takes over to adjust it.
    if (colourWorkspace_) {
        // The list is spelled as GmTool* because the three tools have different types and the
        // signal is taken from their common base.
        for (GmTool* patchTool :
             std::initializer_list<GmTool*>{rectanglePatchTool(), polygonPatchTool(), patchBrushTool()}) {
            // Only the properties panel is optional inside this block; without the colour
            // workspace regionCreatedSlot is not connected either. Qt calls the slots in the order
            // connected, so this panel is shown before regionCreatedSlot runs and the workspace is
            // shown last.
            if (patchProperties_)
                connect(patchTool, &GmTool::userCreatedRegion, patchProperties_, &GmSubWindow::userShow);
            connect(patchTool, &GmTool::userCreatedRegion, this, &TwMainWindow::regionCreatedSlot);
            connect(patchTool, &GmTool::userCreatedRegion, colourWorkspace_, &GmSubWindow::userShow);
        }
    }
    // Reaches the panels that subWindows() returns now; one added later would miss the tab
    // changes.
    for (GmSubWindow* panel : subWindows())
        connect(imageView_, &ImageView::viewTabChanged, panel, &GmSubWindow::viewTabChangedSlot);
    connectColourWorkspace();
    connect(qApp, &QApplication::focusChanged, this, &TwMainWindow::focusChangedSlot);
}
