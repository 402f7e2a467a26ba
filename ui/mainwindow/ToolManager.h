#ifndef TW_UI_MAINWINDOW_TOOLMANAGER_H
#define TW_UI_MAINWINDOW_TOOLMANAGER_H

#include "ui/tools/MaskBrushes.h"
#include "ui/tools/ToolHost.h"

#include <QObject>
#include <QPointer>

#include <array>

class ArrowTool;
class CleanTool;
class ColourWorkspace;
class ForcedEdgeTool;
class GmTool;
class NoTool;
class PanTool;
class QActionGroup;
class QKeyEvent;
class QMenu;
class RegionBrushTool;
class RegionPolyTool;
class RegionRectTool;
class TestRenderTool;
class ToolOptions;
class ZoomTool;

// Where the tools' actions go: their exclusive group, the options panel and the menus.
struct ToolPlaces {
    QActionGroup* group = nullptr;
    ToolOptions* options = nullptr;
    QMenu* imageMenu = nullptr;
    QMenu* brushMenu = nullptr;
    QMenu* patchMenu = nullptr;
    QMenu* viewMenu = nullptr;
};

// The canvas tools of the window: makes every tool once, with the document, the command
// thread and itself as their host, and deletes them when it goes. It keeps a usable tool
// current (the Select Tool, else No Tool), shows the view tab a newly current tool asks
// for, and lends the Hand Tool to the space bar over the tool current before.
class ToolManager : public QObject, public ToolHost {
    Q_OBJECT
public:
    // `commandThread` may be null (no engine); the view is the one whose tabs the tools follow.
    ToolManager(GmModel& document, LorimatThread* commandThread, ImageView* imageView);
    // Deletes the tools in the order the options pages and the palette rely on.
    ~ToolManager() override;

    // What a tool made with this manager as its host is given.
    ToolContext context();
    // No Tool first (current before any other tool exists), then every tool in the order of
    // the menus; the Color Sampler only with a colour workspace to bind it to.
    void createTools(const ToolPlaces& places, ColourWorkspace* colourWorkspace);

    SelectTool* maskBrush(MaskBrush brush) const { return brushes_[static_cast<int>(brush)]; }
    RegionPolyTool* polygonPatchTool() const { return polygonPatchTool_; }
    RegionRectTool* rectanglePatchTool() const { return rectanglePatchTool_; }
    RegionBrushTool* patchBrushTool() const { return patchBrushTool_; }
    TestRenderTool* previewTool() const { return previewTool_; }
    ArrowTool* selectTool() const { return selectTool_; }
    ForcedEdgeTool* forcedEdgeTool() const { return forcedEdgeTool_; }
    CleanTool* cleanTool() const { return cleanTool_; }
    PanTool* handTool() const { return handTool_; }
    ZoomTool* zoomTool() const { return zoomTool_; }
    NoTool* defaultTool() const { return defaultTool_; }
    GmTool* colourSamplerTool() const { return colourSamplerTool_; }
    // The tool the space bar put the Hand Tool over; null unless the space bar is held.
    GmTool* keptTool() const { return keptTool_; }

    // --- ToolHost ---
    // Keeps the current tool when it can be used, else makes the Select Tool current when
    // it can be used, else No Tool.
    void restoreTool() override;
    // Shows the tab the tool asks for; while the space bar holds a tool aside the tab stays.
    void setViewTab(int viewTabs, ImageView::ViewTab preferred) override;
    void clearColourHighlight() override;
    ImageView* imageView() const override { return imageView_; }

    // Makes `tool` current when the view's tab allows it, else the Select Tool when the tab
    // allows that, else No Tool (nothing happens to the one already current).
    void installToolFor(GmTool* tool) override;
    // The Select Tool becomes current (when it can be used).
    void installSelectTool();
    // Space pressed: an unmodified one lends the Hand Tool (when usable and not current),
    // keeping the current tool to return to; a modified one gives up the return.
    void spacePressed(Qt::KeyboardModifiers modifiers);
    // Space released: the kept tool returns unless another was chosen meanwhile.
    void spaceReleased();
    // Escape and Ctrl+.: the current tool escapes, then the tool current afterwards gets the key.
    void escapeCurrentTool(QKeyEvent* event);
    // Hands a key to the current tool.
    static void passKey(QKeyEvent* event);

signals:
    // A tool that clears the colour workspace's highlight became current.
    void colourHighlightClearRequested();

private:
    GmModel& document_;
    LorimatThread* commandThread_;
    ImageView* imageView_;

    std::array<SelectTool*, 12> brushes_{};
    RegionPolyTool* polygonPatchTool_ = nullptr;
    RegionRectTool* rectanglePatchTool_ = nullptr;
    RegionBrushTool* patchBrushTool_ = nullptr;
    TestRenderTool* previewTool_ = nullptr;
    ArrowTool* selectTool_ = nullptr;
    ForcedEdgeTool* forcedEdgeTool_ = nullptr;
    CleanTool* cleanTool_ = nullptr;
    PanTool* handTool_ = nullptr;
    ZoomTool* zoomTool_ = nullptr;
    NoTool* defaultTool_ = nullptr;
    GmTool* colourSamplerTool_ = nullptr;
    QPointer<GmTool> keptTool_;
};

#endif
