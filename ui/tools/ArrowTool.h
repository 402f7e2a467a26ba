#ifndef TW_UI_TOOLS_ARROWTOOL_H
#define TW_UI_TOOLS_ARROWTOOL_H

#include "model/ShapeHandle.h"
#include "ui/tools/GmTool.h"

#include <QCursor>

class ParameterStack;

// The Select Tool: finds the patch or forced edge under the pointer (the active one first),
// activates it and drags its handles; shows the feather width of an active forced edge on its
// options page; a double click asks the view to zoom to the active target.
class ArrowTool : public GmTool {
    Q_OBJECT
public:
    ArrowTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
              QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    ~ArrowTool() override;

    // The one select tool, or null while there is none.
    static ArrowTool* instance();
    // The handle found by the latest left press (kind None before the first).
    static ShapeHandle pressHandle;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    // Handles for the active target, plain outlines for the others.
    int targetDrawStyle(const ArrowTarget* target) const override;
    void install(GmTool* previous) override;
    // Forced edges reshaped while the tool was current are marked in the engine again.
    void uninstall(GmTool* next) override;

    // The handle under `point`, its target filled in: a vertex or edge of the active target,
    // else of another target (patches in list order, then forced edges), else an interior, the
    // active target's winning; among other interiors the last in list order.
    ShapeHandle hitTest(const ImagePointF& point) const;
    // A drag is in progress.
    bool dragging() const { return grabbed_ != nullptr; }
    QWidget* featherPage() const { return featherPage_; }
    ParameterStack* featherStack() const { return featherStack_; }

signals:
    // A double click asks to show the active target's bounds with a margin of 5 % each side.
    void zoomToRectSignal(ImageRectF rect);

public slots:
    // Activates the target under `point`, or clears the active patch and forced edge on a
    // miss; the options page, cursor and drag stay as they are (the canvas's context menu).
    void activateArrowTargetAtSlot(ImagePointF point);
    // The feather row changed: the active forced edge takes the width.
    void forcedEdgeWidthChangedSlot(int width);

private:
    // The page is shown, enabled and loaded with the width while a forced edge is active.
    void showFeatherPageForActiveEdge();
    // The cursor for a hit (the open hand closed while the button is down), announced when it
    // changes.
    void chooseCursor(const ShapeHandle& hit, bool pressed);
    void showCursor(Qt::CursorShape shape);
    void clearActiveTargets();

    QCursor currentCursor_{Qt::ArrowCursor};
    // The handle of the drag in progress (always pressHandle), or null.
    ShapeHandle* grabbed_ = nullptr;
    QWidget* featherPage_ = nullptr;
    ParameterStack* featherStack_ = nullptr;
    // Set while the page is loaded from the edge, so that loading does not write back.
    bool loadingFeather_ = false;
};

#endif
