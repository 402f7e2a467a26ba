/*
 * Paints a new patch in one stroke: strokeStarted hands out the brushing to fill, and
 * strokeFinished makes a BrushRegion of it or discards it. The inherited `stroke` carries the
 * painting from one call to the other and is null again afterwards.
 */
#include "ui/tools/RegionBrushTool.h"

#include "model/BrushRegion.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/ShapeGeometry.h"
#include "ui/tools/PatchToolTexts.h"
#include "ui/tools/ToolResources.h"

RegionBrushTool::RegionBrushTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                                 ToolOptions* toolOptions)
    : BrushingTool(context, QStringLiteral("Patch Brush"), tr("Patch Brush"),
                   toolIcon(QStringLiteral(":/images/tool_region_exact.png")), tr("U"),
                   patchToolDescription(PatchToolKind::Brush), group, menu, button, toolOptions)
{
    setOptionsPage(createOptions());
}

QColor RegionBrushTool::paintColour() const
{
    return QColor(QStringLiteral("purple"));
}

QWidget* RegionBrushTool::createToolPage()
{
    return new QWidget;
}

Brushing* RegionBrushTool::strokeStarted(const ImagePointF&)
{
    // Without an image there is nothing to paint a patch on.
    if (!document().sourceImage())
        return nullptr;
    // A stroke still held from an earlier start is emptied and reused; a second allocation would
    // leak it.
    if (stroke)
        stroke->brushing().clear();
    else
        stroke = new GmBrushing(Qt::transparent);
    return &stroke->brushing();
}

void RegionBrushTool::strokeFinished()
{
    if (!stroke)
        return;
    // Nothing else has taken a stroke without area, so the tool deletes it itself.
    if (!hasArea(stroke->brushing().boundingRect())) {
        delete stroke;
        stroke = nullptr;
        return;
    }
    auto* patch = new BrushRegion(stroke->brushing());
    GmModel::addRegion(patch);
    patch->beginWithBrushing(stroke);
    // Dropped without a delete, since the stroke has just been handed over.
    stroke = nullptr;
    emit userCreatedRegion(patch);
}

bool RegionBrushTool::usesStrength() const
{
    return false;
}
