/*
 * Creates the tools, owns them, and decides which one is current. The current tool itself is kept
 * by GmTool, so the methods here ask for it each time and change it through installSlot.
 * createTools has to run before the other operations have tools to choose from. When a wanted tool
 * cannot be used, the choice falls to the select tool and then to the default tool. Holding Space
 * lends the place to the hand tool, and keptTool_ remembers which tool gets it back.
 */
#include "ui/mainwindow/ToolManager.h"

#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/colourworkspace/ColourWorkspaceSelectTool.h"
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

#include <QKeyEvent>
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

// Takes the pointer by reference so that the member itself becomes null once its tool is gone. A
// null pointer is accepted, since delete ignores it.
template <typename Tool>
void deleteTool(Tool*& tool)
{
    delete tool;
    tool = nullptr;
}

} // namespace

ToolManager::ToolManager(GmModel& document, LorimatThread* commandThread, ImageView* imageView)
    : document_(document)
    , commandThread_(commandThread)
    , imageView_(imageView)
{
}

ToolManager::~ToolManager()
{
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
    // The last fallback of restoreTool and installToolFor goes last, so it still exists while the
    // other tools are being destroyed.
    deleteTool(defaultTool_);
}

ToolContext ToolManager::context()
{
    return {document_, commandThread_, *this};
}

void ToolManager::createTools(const ToolPlaces& places, ColourWorkspace* colourWorkspace)
{
    const ToolContext tools = context();
    // No Tool is current before any other tool exists, so every later fallback finds one.
    defaultTool_ = new NoTool(tools);
    defaultTool_->installSlot();

    QActionGroup* group = places.group;
    ToolOptions* options = places.options;

    previewTool_ = new TestRenderTool(tools, group, places.imageMenu, nullptr, options);
    places.imageMenu->addSeparator();
    selectTool_ = new ArrowTool(tools, group, places.imageMenu, nullptr, options);
    if (imageView_)
        connect(imageView_, &ImageView::activateArrowTargetAt, selectTool_, &ArrowTool::activateArrowTargetAtSlot);
    cleanTool_ = new CleanTool(tools, group, places.imageMenu, nullptr, options);
    forcedEdgeTool_ = new ForcedEdgeTool(tools, group, places.imageMenu, nullptr, options);

    // Brushes are made in menu order but stored under their enum value, so finding one by its
    // MaskBrush does not depend on the menu.
    for (MaskBrush brush : brushMenuOrder)
        brushes_[static_cast<int>(brush)] = new MaskBrushTool(tools, brush, group, places.brushMenu, nullptr, options);

    rectanglePatchTool_ = new RegionRectTool(tools, group, places.patchMenu, nullptr, options);
    polygonPatchTool_ = new RegionPolyTool(tools, group, places.patchMenu, nullptr, options);
    patchBrushTool_ = new RegionBrushTool(tools, group, places.patchMenu, nullptr, options);

    handTool_ = new PanTool(tools, group, places.viewMenu, nullptr, options);
    zoomTool_ = new ZoomTool(tools, group, places.viewMenu, nullptr, options);
    // Without a colour workspace no sampler is made, and the destructor's deleteTool then has
    // nothing to delete.
    if (colourWorkspace)
        colourSamplerTool_ =
            new ColourWorkspaceSelectTool(tools, group, places.imageMenu, nullptr, options, colourWorkspace);
}

// Leaves an enabled current tool alone. Otherwise the select tool takes over if it is enabled, and
// the default tool is installed without such a test, so that there is an end to the search.
void ToolManager::restoreTool()
{
    GmTool* current = GmTool::currentTool();
    if (current && current->isEnabled())
        return;
    if (selectTool_ && selectTool_->isEnabled())
        selectTool_->installSlot();
    else if (defaultTool_)
        defaultTool_->installSlot();
}

void ToolManager::setViewTab(int viewTabs, ImageView::ViewTab preferred)
{
    // The Hand Tool on the space bar is a pause in the kept tool's work: the tab stays.
    if (keptTool_ || !imageView_)
        return;
    imageView_->selectTabFor(viewTabs, preferred);
}

void ToolManager::clearColourHighlight()
{
    emit colourHighlightClearRequested();
}

// Chooses by what the present view tab allows, not by enabled state as restoreTool does. A null or
// disallowed tool gives way to the select tool, and if that is not allowed either, to the default
// tool.
void ToolManager::installToolFor(GmTool* tool)
{
    GmTool* chosen = defaultTool_;
    if (tool && tool->isAllowedOnViewTab())
        chosen = tool;
    else if (selectTool_ && selectTool_->isAllowedOnViewTab())
        chosen = selectTool_;
    // A tool that is already current is not installed a second time.
    if (chosen && chosen != GmTool::currentTool())
        chosen->installSlot();
}

void ToolManager::installSelectTool()
{
    if (selectTool_)
        selectTool_->installSlot();
}

// With a brush current, the first press keeps the brush and installs the hand tool. A repeated
// press finds the hand tool current and changes nothing, so the brush is not overwritten. Space
// with a modifier forgets the kept tool, and the release that follows then installs nothing.
void ToolManager::spacePressed(Qt::KeyboardModifiers modifiers)
{
    if (modifiers != Qt::NoModifier) {
        keptTool_ = nullptr;
        return;
    }
    GmTool* current = GmTool::currentTool();
    if (handTool_ && current != handTool_ && handTool_->isEnabled()) {
        // Set before the install, so that a setViewTab call made while the hand tool is being
        // installed already leaves the tab as it is.
        keptTool_ = current;
        handTool_->installSlot();
    }
}

void ToolManager::spaceReleased()
{
    if (!keptTool_)
        return;
    // A tool chosen while Space was held stays current.
    GmTool* kept = keptTool_;
    if (GmTool::currentTool() == handTool_)
        kept->installSlot();
    // Cleared only after the kept tool is back, which holds the tab still during that install too.
    keptTool_ = nullptr;
}

void ToolManager::escapeCurrentTool(QKeyEvent* event)
{
    if (GmTool* tool = GmTool::currentTool())
        tool->escape();
    // Escape may have made another tool current; that one sees the key.
    passKey(event);
}

// Asks for the current tool at the moment of the call, which is what lets escapeCurrentTool reach
// a tool installed by escape(). With no current tool the key is not passed on.
void ToolManager::passKey(QKeyEvent* event)
{
    if (GmTool* tool = GmTool::currentTool())
        tool->keyEvent(event);
}
