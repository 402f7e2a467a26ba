/*
 * Requests cut-out previews from the engine, for a dragged rectangle or for a patch. The rectangle
 * lives in the document and the tool keeps no copy, so rectangle() fetches it at each use. A drag
 * runs through beginRect and endRect, a patch's preview through previewRegion; both set the
 * document's rectangle and submit an LmCmdGenerateMask if there is an area. escape and uninstall
 * clear the rectangle.
 */
#include "ui/tools/TestRenderTool.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "model/Rectangle.h"
#include "model/ShapeGeometry.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/RegionOptionsPage.h"
#include "ui/tools/ToolResources.h"

#include <cmath>

namespace {

TestRenderTool* theInstance = nullptr;

} // namespace

TestRenderTool::TestRenderTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                               ToolOptions* toolOptions)
    : RectangleTool(context, QStringLiteral("Preview Cut-out"), tr("Preview Cut-out"),
                    toolIcon(QStringLiteral(":/images/tool_mark_preview.png")), tr("T"), QString(), group, menu, button,
                    toolOptions)
{
    theInstance = this;
    richTip(tr("<p>Preview part of the image as it will appear when the final cut-out is made.</p><p>Click and "
               "drag the tool over an area to preview. A test render (a &lsquo;mini cut-out&rsquo;) will appear "
               "in place of the selection. Click on the image or select a different tool to restore the mask "
               "view.</p><p>Using the <b>Preview Cut-out</b> tool is a great way of testing and editing masks "
               "and edge blending as you go.</p>") +
            tr("<p>You can also right click a previously made <b>Patch</b> and select <b>Preview Cut-out</b> and "
               "the area under the <b>Patch</b> will be cut-out.</p>") +
            learnMoreLink(QStringLiteral("2-Using_Tarnwick/Making_the_Cut-out.htm")));
    setOptionsPage(regionOptionsPage());
    // Connected for the tool's whole life, so a patch's preview is served even while another tool
    // is in use.
    connect(&document(), &GmModel::patchPreviewRequested, this, &TestRenderTool::previewRegion);
}

TestRenderTool::~TestRenderTool()
{
    if (theInstance == this)
        theInstance = nullptr;
}

TestRenderTool* TestRenderTool::instance()
{
    return theInstance;
}

void TestRenderTool::beginRect(const QPointF& anchor)
{
    // Starts with no size at the press point; later moves and the release stretch it.
    document().setTestRenderRect(ImageRectF(anchor.x(), anchor.y(), 0, 0));
}

Rectangle* TestRenderTool::rectangle()
{
    return document().testRenderRect();
}

QRectF TestRenderTool::workspaceRectangle(const QRectF& imageRect)
{
    const QRectF working = GmModel::toWorkspaceRect(ImageRectF(imageRect));
    // Edges are rounded, not the size. From 10.3 to 20.1 this gives left 10 and width 21 - 10 =
    // 11; rounding the width of 9.8 up to 10 would end at 20 and cut off the last pixel.
    const double left = std::floor(working.left());
    const double top = std::floor(working.top());
    return QRectF(left, top, std::ceil(working.right()) - left, std::ceil(working.bottom()) - top);
}

void TestRenderTool::endRect(const QPointF& point)
{
    Rectangle* dragged = rectangle();
    // The rectangle of an earlier preview may still be there on a plain click; without the state
    // test it would be stretched to the click point.
    if (previousMouseState() != Dragging || !dragged)
        return;
    dragged->setFromDrag(point);
    const QRectF bounds = dragged->boundingRect();
    if (!hasArea(bounds))
        return;
    submitToCommandThread(new LmCmdGenerateMask(&document(), workspaceRectangle(bounds)));
}

void TestRenderTool::previewRegion(GmRegion* region)
{
    GmModel* model = &document();
    const QRectF bounds = region->shape()->boundingRect();
    // Takes the same two steps as a drag: an empty rectangle at the top left, then stretched to
    // the opposite corner.
    model->setTestRenderRect(ImageRectF(bounds.left(), bounds.top(), 0, 0));
    if (Rectangle* preview = model->testRenderRect())
        preview->setFromDrag(bounds.bottomRight());
    // Announced before the area is tested, so a patch without area is announced too, though no
    // command follows.
    emit model->patchPreviewAvailable(region);
    if (hasArea(region->shape()->boundingRect()))
        submitToCommandThread(new LmCmdGenerateMask(model, region));
}

void TestRenderTool::escape()
{
    GmModel* model = &document();
    if (!model->testRenderRect()) {
        GmTool::escape();
        return;
    }
    clearDragState();
    model->clearTestRenderRect();
}

bool TestRenderTool::isEnabled() const
{
    return document().hasSegmentationAndMasks();
}

void TestRenderTool::install(GmTool* previous)
{
    GmTool::install(previous);
}

void TestRenderTool::uninstall(GmTool* next)
{
    // The document's rectangle would otherwise outlast the use of the tool.
    document().clearTestRenderRect();
    GmTool::uninstall(next);
}
