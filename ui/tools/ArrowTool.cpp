/*
 * Turns mouse input into selecting and reshaping patches and forced edges. A left press stores
 * what hitTest() found in the static pressHandle, activates its target and points grabbed_ at it;
 * moves then drag that handle, and the release finishes it and reports an edit if finishHandle()
 * returns true. A drag lasts only while its target is the active one. Alongside this, the cursor
 * follows the hits and the feather page follows the active forced edge.
 */
#include "ui/tools/ArrowTool.h"

#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Shape.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/common/ParameterStack.h"
#include "ui/tools/ForcedEdgeTool.h"
#include "ui/tools/ToolResources.h"

#include <QMouseEvent>

namespace {

ArrowTool* theInstance = nullptr;

const QString featherRow = QStringLiteral("Feather Width");

// Precise hits end the search in hitTest() at once; an interior hit only counts if no target has a
// precise one.
bool isPrecise(const ShapeHandle& hit)
{
    return hit.kind == ShapeHandle::Vertex || hit.kind == ShapeHandle::Edge;
}

ShapeHandle handleOf(ArrowTarget* target, const ImagePointF& point)
{
    // The shape does not say whose it is, so the target is filled in here. It is set on a miss
    // too, so callers must test the kind and not the target.
    ShapeHandle hit = target->shape()->handleAt(point);
    hit.target = target;
    return hit;
}

} // namespace

ShapeHandle ArrowTool::pressHandle;

ArrowTool::ArrowTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                     ToolOptions* toolOptions)
    : GmTool(context, QStringLiteral("Select Tool"), tr("Select Tool"),
             toolIcon(QStringLiteral(":/images/tool_region_select.png")), tr("A"), QString(), group, menu, button,
             toolOptions)
{
    theInstance = this;
    richTip(QStringLiteral("<p>Use to select and activate objects such as ") + tr("<b>Patches</b> and ") +
            tr("<b>Forced Edges</b> within an image.</p>") +
            learnMoreLink(QStringLiteral("4-Tarnwick_Tools/About_Tarnwick_Tools.htm")));
    const ForcedEdgeTool::OptionPage page = ForcedEdgeTool::optionsWidget();
    featherPage_ = page.page;
    featherStack_ = page.stack;
    // The slot is connected by its text, so renaming it or changing its argument breaks the
    // feather row without a compile error.
    featherStack_->connectParameter(featherRow, this, nullptr, SLOT(forcedEdgeWidthChangedSlot(int)));
    setOptionsPage(featherPage_);
    showFeatherPageForActiveEdge();
}

ArrowTool::~ArrowTool()
{
    // A tool created later may have taken over the pointer; only the current holder clears it.
    if (theInstance == this)
        theInstance = nullptr;
}

ArrowTool* ArrowTool::instance()
{
    return theInstance;
}

QCursor ArrowTool::cursor() const
{
    return currentCursor_;
}

ShapeHandle ArrowTool::hitTest(const ImagePointF& point) const
{
    const GmModel* model = &document();
    ArrowTarget* active = model->activeTarget();
    ShapeHandle activeHit;
    if (active) {
        activeHit = handleOf(active, point);
        if (isPrecise(activeHit))
            return activeHit;
    }

    QList<ArrowTarget*> targets;
    for (GmRegion* region : model->regions())
        targets.append(region);
    for (ForcedEdge* edge : model->forcedEdges())
        targets.append(edge);

    // Later interiors overwrite earlier ones. For example, over the interiors of patches 1, 2 and
    // 3 with 1 active, 1 wins; with none active, 3 wins; but a vertex of 2 under the pointer beats
    // them all.
    ShapeHandle candidate;
    for (ArrowTarget* target : targets) {
        if (target == active)
            continue;
        const ShapeHandle hit = handleOf(target, point);
        if (hit.kind == ShapeHandle::None)
            continue;
        if (isPrecise(hit))
            return hit;
        candidate = hit;
    }
    if (candidate.kind != ShapeHandle::None)
        return active && activeHit.kind != ShapeHandle::None ? activeHit : candidate;
    return activeHit;
}

void ArrowTool::showCursor(Qt::CursorShape shape)
{
    if (currentCursor_.shape() == shape)
        return;
    currentCursor_ = QCursor(shape);
    emit document().cursorChanged(&currentCursor_);
}

void ArrowTool::chooseCursor(const ShapeHandle& hit, bool pressed)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit.kind != ShapeHandle::None) {
        if (hit.target == document().activeTarget()) {
            // A handle's own cursor shows only on the active target. Elsewhere the pointing hand
            // tells that a press will activate the target first, whichever part of it is hit.
            shape = hit.cursor;
            if (pressed && shape == Qt::OpenHandCursor)
                shape = Qt::ClosedHandCursor;
        } else {
            shape = Qt::PointingHandCursor;
        }
    }
    showCursor(shape);
}

void ArrowTool::clearActiveTargets()
{
    GmModel* model = &document();
    // A patch and a forced edge are cleared separately. The change is permanent, so that listeners
    // ignoring passing changes, such as the Patch Properties panel, act on it.
    model->setActiveRegion(nullptr, GmModel::Permanent);
    model->setActiveForcedEdge(nullptr);
}

void ArrowTool::showFeatherPageForActiveEdge()
{
    ForcedEdge* edge = document().activeForcedEdge();
    featherPage_->setEnabled(edge);
    featherPage_->setVisible(edge);
    if (edge) {
        // Setting the row can call forcedEdgeWidthChangedSlot(); the flag keeps that from writing
        // the width back to the edge it came from.
        loadingFeather_ = true;
        featherStack_->setValue(featherRow, edge->width());
        loadingFeather_ = false;
    }
}

void ArrowTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() != Qt::LeftButton)
        return;
    GmModel* model = &document();
    pressHandle = hitTest(point);
    if (pressHandle.kind != ShapeHandle::None) {
        grabbed_ = &pressHandle;
        // Activation comes before beginHandle() and chooseCursor(), because dragging and the
        // handle's own cursor both need the target to be the active one.
        if (pressHandle.target != model->activeTarget())
            pressHandle.target->activate();
        pressHandle.target->shape()->beginHandle(pressHandle, point);
    } else {
        grabbed_ = nullptr;
        clearActiveTargets();
    }
    showFeatherPageForActiveEdge();
    model->clearJoinSelection();
    chooseCursor(pressHandle, true);
}

void ArrowTool::mouseMove(QMouseEvent* event, const ImagePointF& point)
{
    if (grabbed_) {
        // The event's own button state: a release that never arrived shows as a move with no
        // button held.
        if (event->buttons() == Qt::NoButton) {
            // A move event has no button of its own, but mouseRelease() accepts it because no
            // button is held. The drag is finished at this point, and the hover cursor is then
            // chosen below.
            mouseRelease(event, point);
            if (grabbed_)
                return;
        } else {
            ArrowTarget* active = document().activeTarget();
            // Only the shape the handle was grabbed on is dragged: a handle of one target
            // applied to another would move the wrong vertex.
            if (active && grabbed_->target == active) {
                active->shape()->dragHandle(*grabbed_, point);
                return;
            }
            // The active target changed during the drag, so the grab is dropped without
            // finishHandle() and the move counts as hovering.
            grabbed_ = nullptr;
        }
    }
    chooseCursor(hitTest(point), false);
}

void ArrowTool::mouseRelease(QMouseEvent* event, const ImagePointF& point)
{
    // Letting go of another button while one is still held does not end the drag; once no button
    // is held, any release does.
    if (event->button() != Qt::LeftButton && event->buttons() != Qt::NoButton)
        return;
    // The grab is cleared before the shape is finished, so dragging() is already false while
    // shapeEdited() runs. The local pointer stays valid because it points at the static
    // pressHandle.
    ShapeHandle* released = grabbed_;
    grabbed_ = nullptr;
    if (!released || released->target != document().activeTarget())
        return;
    showCursor(released->cursor);
    if (released->target->shape()->finishHandle(*released, point))
        released->target->shapeEdited();
}

void ArrowTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF&)
{
    if (event->button() != Qt::LeftButton)
        return;
    ArrowTarget* active = document().activeTarget();
    if (!active)
        return;
    // Bounds of 200 x 100 at (50, 50) give margins of 10 and 5, so the view is asked for 220 x 110
    // at (40, 45).
    const QRectF bounds = active->shape()->boundingRect();
    const double dx = 0.05 * bounds.width();
    const double dy = 0.05 * bounds.height();
    emit zoomToRectSignal(ImageRectF(bounds.adjusted(-dx, -dy, dx, dy)));
}

int ArrowTool::targetDrawStyle(const ArrowTarget* target) const
{
    return target && target->isActive() ? ShapeHandles : ShapePlain;
}

void ArrowTool::install(GmTool* previous)
{
    GmTool::install(previous);
    // The active forced edge may have changed while another tool was current, so the page is
    // brought up to date here.
    showFeatherPageForActiveEdge();
}

void ArrowTool::uninstall(GmTool* next)
{
    ForcedEdge::reapplyAllIfEdited();
    GmTool::uninstall(next);
}

void ArrowTool::activateArrowTargetAtSlot(ImagePointF point)
{
    const ShapeHandle hit = hitTest(point);
    if (hit.kind != ShapeHandle::None)
        hit.target->activate();
    else
        clearActiveTargets();
}

void ArrowTool::forcedEdgeWidthChangedSlot(int width)
{
    if (loadingFeather_)
        return;
    if (ForcedEdge* edge = document().activeForcedEdge())
        edge->setWidth(width);
}
