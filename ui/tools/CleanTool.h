#ifndef TW_UI_TOOLS_CLEANTOOL_H
#define TW_UI_TOOLS_CLEANTOOL_H

#include "ui/tools/GmTool.h"

// Fills small holes in a mask: a left click on the image cleans the mask class under the
// pointer (GmModel::clean), filling holes up to the size its Strength gives. Its Strength
// is reached through BrushingTool::cleanStrength and setCleanStrength.
class CleanTool : public GmTool {
    Q_OBJECT
public:
    CleanTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
              QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;

private:
    QWidget* createOptionsPage();

    const QString strengthLabel;
};

#endif
