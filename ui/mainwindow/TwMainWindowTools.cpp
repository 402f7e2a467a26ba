#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/common/GmAction.h"
#include "ui/common/GmSubWindow.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/CleanTool.h"
#include "ui/tools/ForcedEdgeTool.h"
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

namespace {

// The brushes in the order of the Brush menu: Exact, Local, Global, each Keep, Delete, Blend,
// Erase.
constexpr MaskBrush brushMenuOrder[] = {
    MaskBrush::KeepExact,  MaskBrush::DeleteExact,  MaskBrush::BlendExact,  MaskBrush::EraseExact,
    MaskBrush::KeepLocal,  MaskBrush::DeleteLocal,  MaskBrush::BlendLocal,  MaskBrush::EraseLocal,
    MaskBrush::KeepGlobal, MaskBrush::DeleteGlobal, MaskBrush::BlendGlobal, MaskBrush::EraseGlobal,
};

// The destructor's order: Keep, Delete and Blend (each Exact, Local, Global), the Erase ones
// later, after the Hand Tool.
constexpr MaskBrush keepDeleteBlend[] = {
    MaskBrush::KeepExact,   MaskBrush::KeepLocal,   MaskBrush::KeepGlobal,
    MaskBrush::DeleteExact, MaskBrush::DeleteLocal, MaskBrush::DeleteGlobal,
    MaskBrush::BlendExact,  MaskBrush::BlendLocal,  MaskBrush::BlendGlobal,
};
constexpr MaskBrush eraseBrushes[] = {MaskBrush::EraseExact, MaskBrush::EraseLocal, MaskBrush::EraseGlobal};

template <typename Tool>
void deleteTool(Tool*& tool)
{
    delete tool;
    tool = nullptr;
}

} // namespace

void TwMainWindow::createTools()
{
    // No Tool is current before any other tool exists, so every later fallback finds one.
    defaultTool_ = new NoTool;
    defaultTool_->installSlot();

    QActionGroup* group = toolActionGroup_;
    ToolOptions* options = toolOptions_;

    previewTool_ = new TestRenderTool(group, imageMenu_, nullptr, options);
    imageMenu_->addSeparator();
    selectTool_ = new ArrowTool(group, imageMenu_, nullptr, options);
    connect(imageView_, &ImageView::activateArrowTargetAt, selectTool_, &ArrowTool::activateArrowTargetAtSlot);
    cleanTool_ = new CleanTool(group, imageMenu_, nullptr, options);
    forcedEdgeTool_ = new ForcedEdgeTool(group, imageMenu_, nullptr, options);

    for (MaskBrush brush : brushMenuOrder)
        brushes_[static_cast<int>(brush)] = new MaskBrushTool(brush, group, brushMenu_, nullptr, options);

    rectanglePatchTool_ = new RegionRectTool(group, patchMenu_, nullptr, options);
    polygonPatchTool_ = new RegionPolyTool(group, patchMenu_, nullptr, options);
    patchBrushTool_ = new RegionBrushTool(group, patchMenu_, nullptr, options);

    GmModel* model = GmModel::instance();
    patchMenu_->addSeparator();
    patchMenu_->addActions({model->deletePatchAction(), model->eraseMaskInPatchAction(), model->protectPatchAction(),
                            model->autoFillKeepAction(), model->autoFillDeleteAction(),
                            model->previewCutoutAction()});
    // Its shortcut works anywhere in the window; it is in no menu.
    addAction(model->deleteForcedEdgeAction());

    handTool_ = new PanTool(group, viewMenu_, nullptr, options);
    zoomTool_ = new ZoomTool(group, viewMenu_, nullptr, options);
    createColourSampler();

    buildToolPalette();
    connectTools();
    createBrushSizeActions();
}

void TwMainWindow::connectTools()
{
    connect(handTool_, &PanTool::tellPan, imageView_, &ImageView::panImageViewportSlot);
    connect(selectTool_, &ArrowTool::zoomToRectSignal, imageView_, &ImageView::moveImageViewportToSlot);
    connect(zoomTool_, &ZoomTool::zoomToRectSignal, imageView_, &ImageView::minCheckedMoveImageViewportToSlot);
    connect(zoomTool_, &ZoomTool::actualPixelsSignal, imageView_, &ImageView::zoomTo100PercentSlot);
    connect(zoomTool_, &ZoomTool::fitScreenSignal, imageView_, &ImageView::fitImageOnScreenSlot);
}

void TwMainWindow::createBrushSizeActions()
{
    // The size is shared by every brushing tool, so the Delete Exact brush speaks for all.
    SelectTool* brush = maskBrush(MaskBrush::DeleteExact);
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
    if (navigatorWindow_) {
        connect(zoomInAction(), &QAction::triggered, navigatorWindow_, &NavigatorWindow::zoomInSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomInEnabled, zoomInAction(), &QAction::setEnabled);
        connect(zoomOutAction(), &QAction::triggered, navigatorWindow_, &NavigatorWindow::zoomOutSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomOutEnabled, zoomOutAction(), &QAction::setEnabled);
        connect(navigatorWindow_, &NavigatorWindow::zoomSliderChange, zoomTool_, &ZoomTool::setZoomSliderValue);
        connect(zoomTool_, &ZoomTool::zoomSliderChanged, navigatorWindow_, &NavigatorWindow::syncBoxFromSliderSlot);
        connect(zoomTool_, &ZoomTool::zoomInSignal, navigatorWindow_, &NavigatorWindow::zoomInSlot);
        connect(zoomTool_, &ZoomTool::zoomOutSignal, navigatorWindow_, &NavigatorWindow::zoomOutSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomInEnabled, zoomTool_, &ZoomTool::zoomInEnabledSlot);
        connect(navigatorWindow_, &NavigatorWindow::zoomOutEnabled, zoomTool_, &ZoomTool::zoomOutEnabledSlot);
    }
    // A new patch opens both patch panels and the Select Tool takes over to adjust it.
    if (colourWorkspace_) {
        for (GmTool* patchTool :
             std::initializer_list<GmTool*>{rectanglePatchTool_, polygonPatchTool_, patchBrushTool_}) {
            if (patchProperties_)
                connect(patchTool, &GmTool::userCreatedRegion, patchProperties_, &GmSubWindow::userShow);
            connect(patchTool, &GmTool::userCreatedRegion, this, &TwMainWindow::regionCreatedSlot);
            connect(patchTool, &GmTool::userCreatedRegion, colourWorkspace_, &GmSubWindow::userShow);
        }
    }
    for (GmSubWindow* panel : subWindows())
        connect(imageView_, &ImageView::viewTabChanged, panel, &GmSubWindow::viewTabChangedSlot);
    connectColourWorkspace();
    connect(qApp, &QApplication::focusChanged, this, &TwMainWindow::focusChangedSlot);
}

void TwMainWindow::deleteTools()
{
    // A tool's options page goes with the tool's base part, and the layout change it makes can
    // move the viewport and so the navigator's zoom slider: keep that from reaching the half-gone
    // Zoom tool.
    if (navigatorWindow_ && zoomTool_)
        navigatorWindow_->disconnect(zoomTool_);
    deleteTool(colourSamplerTool_);
    for (MaskBrush brush : keepDeleteBlend)
        deleteTool(brushes_[static_cast<int>(brush)]);
    deleteTool(handTool_);
    for (MaskBrush brush : eraseBrushes)
        deleteTool(brushes_[static_cast<int>(brush)]);
    deleteTool(polygonPatchTool_);
    deleteTool(rectanglePatchTool_);
    deleteTool(patchBrushTool_);
    deleteTool(previewTool_);
    deleteTool(selectTool_);
    deleteTool(forcedEdgeTool_);
    deleteTool(cleanTool_);
    deleteTool(zoomTool_);
    deleteTool(defaultTool_);
}
