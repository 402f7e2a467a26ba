/*
 * Makes a rectangle patch from one drag: beginRect creates and lists it, rectangle() gives the
 * base class the shape to stretch, and endRect keeps or removes it. creating_ is set only while
 * the drag lasts, and an Escape or a change of tool in that time goes through cancelCreating.
 */
#include "ui/tools/RegionRectTool.h"

#include "model/GmModel.h"
#include "model/RectRegion.h"
#include "model/ShapeGeometry.h"
#include "ui/tools/PatchToolTexts.h"
#include "ui/tools/RegionOptionsPage.h"
#include "ui/tools/ToolResources.h"

RegionRectTool::RegionRectTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                               ToolOptions* toolOptions)
    : RectangleTool(context, QStringLiteral("Rectangle Patch"), tr("Rectangle Patch"),
                    toolIcon(QStringLiteral(":/images/tool_region_rect.png")), tr("R"),
                    patchToolDescription(PatchToolKind::Rectangle), group, menu, button, toolOptions)
{
    setOptionsPage(regionOptionsPage());
}

void RegionRectTool::beginRect(const QPointF& anchor)
{
    // Without an image there is nothing to place a patch on.
    if (!document().sourceImage())
        return;
    creating_ = new RectRegion(anchor, 1);
    GmModel::addRegion(creating_);
}

Rectangle* RegionRectTool::rectangle()
{
    return creating_ ? &creating_->rectangle() : nullptr;
}

void RegionRectTool::endRect(const QPointF& point)
{
    // The member is emptied first, so each way out below leaves no patch in the making. Null here
    // means a click without a move, a drag without an image, or a patch deleted during the drag.
    RectRegion* patch = creating_;
    creating_ = nullptr;
    if (!patch)
        return;
    // The release point is applied before the area is tested, so the test sees the final
    // rectangle.
    patch->rectangle().setFromDrag(point);
    if (!hasArea(patch->rectangle().boundingRect())) {
        document().removeRegion(patch);
        return;
    }
    patch->beginWithBrushing(nullptr);
    emit userCreatedRegion(patch);
}

void RegionRectTool::cancelCreating()
{
    // The button may still be down, so the drag state goes along with the patch.
    clearDragState();
    document().removeRegion(creating_);
    creating_ = nullptr;
}

void RegionRectTool::escape()
{
    if (creating_)
        cancelCreating();
    else
        GmTool::escape();
}

int RegionRectTool::viewTabs() const
{
    return ImageView::Workspace | ImageView::Cutout;
}

bool RegionRectTool::isEnabled() const
{
    return true;
}

int RegionRectTool::targetDrawStyle(const ArrowTarget* target) const
{
    return creating_ && target == creating_.data() ? ShapeCreating : ShapePlain;
}

void RegionRectTool::install(GmTool* previous)
{
    GmTool::install(previous);
}

void RegionRectTool::uninstall(GmTool* next)
{
    // Otherwise a half-drawn patch would stay listed after the tool is left.
    if (creating_)
        cancelCreating();
    GmTool::uninstall(next);
}
