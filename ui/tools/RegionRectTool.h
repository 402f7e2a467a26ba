#ifndef TW_UI_TOOLS_REGIONRECTTOOL_H
#define TW_UI_TOOLS_REGIONRECTTOOL_H

#include "model/RectRegion.h"
#include "ui/tools/RectangleTool.h"

#include <QPointer>

// The "Rectangle Patch" tool: a drag makes a rectangle patch. The patch is listed from the
// first move of the drag; at the release an empty one is removed again and a good one begins
// its engine sub-session, becomes active and is announced with userCreatedRegion.
class RegionRectTool : public RectangleTool {
    Q_OBJECT
public:
    RegionRectTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                   QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    // During a drag: the patch being made goes; otherwise the usual Escape.
    void escape() override;
    // Workspace and Cut-out.
    int viewTabs() const override;
    // With or without an image (without one nothing is made).
    bool isEnabled() const override;
    // The patch being made is drawn as it is created, the others plain.
    int targetDrawStyle(const ArrowTarget* target) const override;
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;

protected:
    void beginRect(const QPointF& anchor) override;
    void endRect(const QPointF& point) override;
    Rectangle* rectangle() override;

private:
    void cancelCreating();

    QPointer<RectRegion> creating_;
};

#endif
