#ifndef TW_UI_TOOLS_TESTRENDERTOOL_H
#define TW_UI_TOOLS_TESTRENDERTOOL_H

#include "ui/tools/RectangleTool.h"

class GmRegion;

// The "Preview Cut-out" tool: the user drags a rectangle over the mask workspace and the
// engine makes the cut-out of that rectangle only, which the canvas shows inside it. The
// rectangle is the document's preview rectangle; it stays until Escape, the next drag or
// another tool. A patch's own preview (GmModel::patchPreviewRequested) goes through
// previewRegion.
class TestRenderTool : public RectangleTool {
    Q_OBJECT
public:
    TestRenderTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                   QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    ~TestRenderTool() override;

    // The one preview tool, or null while there is none.
    static TestRenderTool* instance();

    // With a preview rectangle: it goes and the tool stays; otherwise the usual Escape.
    void escape() override;
    // The whole image is analysed (or being analysed) and holds Keep or Delete statuses.
    bool isEnabled() const override;
    void install(GmTool* previous) override;
    // The preview rectangle goes.
    void uninstall(GmTool* next) override;

    // The cut-out preview of a patch: the preview rectangle covers the patch's bounds, the
    // document announces the preview, and a patch with an area is cut out with its own
    // settings.
    void previewRegion(GmRegion* region);

    // The working-image rectangle the engine is asked to cut out for an image rectangle:
    // converted at the document's divisor and widened outward to whole pixels.
    static QRectF workspaceRectangle(const QRectF& imageRect);

protected:
    void beginRect(const QPointF& anchor) override;
    void endRect(const QPointF& point) override;
    Rectangle* rectangle() override;
};

#endif
