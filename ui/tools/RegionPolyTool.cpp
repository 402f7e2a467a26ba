/*
 * Makes a polygon patch from the calls of PolygonTool: startPolygon creates and lists it,
 * polygon() hands out its shape, and finishPolygon or abortPolygon lets go of it. Two members
 * share the state: creating_ points to the patch, and creatingRemoved_ says the document has
 * already taken it out, in which case polygon() answers null although the pointer may still be
 * set.
 */
#include "ui/tools/RegionPolyTool.h"

#include "model/GmModel.h"
#include "model/PolyRegion.h"
#include "ui/tools/PatchToolTexts.h"
#include "ui/tools/RegionOptionsPage.h"
#include "ui/tools/ToolResources.h"

namespace {

RegionPolyTool* theInstance = nullptr;

} // namespace

RegionPolyTool::RegionPolyTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                               ToolOptions* toolOptions)
    : PolygonTool(context, QStringLiteral("Polygon Patch"), tr("Polygon Patch"),
                  toolIcon(QStringLiteral(":/images/tool_region_poly.png")), tr("P"),
                  patchToolDescription(PatchToolKind::Polygon), group, menu, button, toolOptions)
{
    theInstance = this;
    setOptionsPage(regionOptionsPage());
    connect(&document(), &GmModel::regionRemoved, this, [](GmRegion* patch) { regionRemoved(patch); });
}

RegionPolyTool::~RegionPolyTool()
{
    // A tool constructed later has replaced the registration, which must then stay.
    if (theInstance == this)
        theInstance = nullptr;
}

RegionPolyTool* RegionPolyTool::instance()
{
    return theInstance;
}

void RegionPolyTool::regionRemoved(QObject* patch)
{
    if (!theInstance || !patch || theInstance->creating_.data() != patch)
        return;
    // Set before abort(), so that polygon() already answers null while the drawing stops.
    theInstance->creatingRemoved_ = true;
    theInstance->abort();
}

void RegionPolyTool::startPolygon(const QPointF& first)
{
    // A patch whose drawing stopped when the document removed it is the document's to delete:
    // only the reference goes.
    creating_ = nullptr;
    creatingRemoved_ = false;
    // Without an image there is nothing to place a patch on; with no polygon the drawing
    // stops at once.
    if (!document().sourceImage())
        return;
    creating_ = new PolyRegion(first);
    GmModel::addRegion(creating_);
}

tw::Polygon* RegionPolyTool::polygon()
{
    return creating_ && !creatingRemoved_ ? &creating_->polygon() : nullptr;
}

void RegionPolyTool::finishPolygon()
{
    PolyRegion* patch = creatingRemoved_ ? nullptr : creating_.data();
    if (!patch)
        return;
    // The closing vertex goes before the count: three vertices of which one is the closing one
    // count as 2, and the patch is removed.
    patch->polygon().removeClosingVertex();
    // Cleared ahead of removeRegion, so regionRemoved does not mistake this removal for one that
    // interrupts a drawing.
    creating_ = nullptr;
    if (patch->polygon().qpoly().size() < 3) {
        document().removeRegion(patch);
        return;
    }
    patch->beginWithBrushing(nullptr);
    emit userCreatedRegion(patch);
}

void RegionPolyTool::abortPolygon()
{
    // A patch the document has already removed is not removed twice.
    if (creating_ && !creatingRemoved_)
        document().removeRegion(creating_);
    creating_ = nullptr;
}

int RegionPolyTool::viewTabs() const
{
    return ImageView::Workspace | ImageView::Cutout;
}

bool RegionPolyTool::isEnabled() const
{
    return true;
}

int RegionPolyTool::targetDrawStyle(const ArrowTarget* target) const
{
    // Testing creating_ first keeps a null target from matching an empty pointer.
    return creating_ && target == creating_.data() ? ShapeCreating : ShapePlain;
}
