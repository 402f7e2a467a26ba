#ifndef TW_UI_TOOLS_REGIONBRUSHTOOL_H
#define TW_UI_TOOLS_REGIONBRUSHTOOL_H

#include "ui/tools/BrushingTool.h"

// The "Patch Brush": one stroke paints the area of a new patch. At the end of a stroke that
// painted something, the patch takes a copy of the stroke, is listed, and begins its engine
// sub-session over the stroke itself (which the command then owns); it becomes active and is
// announced with userCreatedRegion. The brush Strength does not apply.
class RegionBrushTool : public BrushingTool {
    Q_OBJECT
public:
    RegionBrushTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                    QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    // The colour a new patch is outlined in while the brush shows it.
    QColor paintColour() const override;
    QWidget* createToolPage() override;
    // A transparent stroke: the canvas draws no paint for it. Without an image no stroke is
    // made.
    Brushing* strokeStarted(const ImagePointF& point) override;
    void strokeFinished() override;
    bool usesStrength() const override;
};

#endif
