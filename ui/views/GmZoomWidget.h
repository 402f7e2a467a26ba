#ifndef TW_UI_VIEWS_GMZOOMWIDGET_H
#define TW_UI_VIEWS_GMZOOMWIDGET_H

#include "model/GmModel.h"
#include "model/ImageCoordinates.h"
#include "ui/views/ImageView.h"

#include <QBrush>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <functional>

class ArrowTarget;
struct EdgePolylines;
class GmRegion;
class CanvasTool;
class GmTool;
class ImageView;
class QAction;
class QMimeData;
class QMoveEvent;
class QPainter;

// The image canvas: shows the image of the current view tab at the current zoom inside the
// workspace scroll area, which scrolls it and keeps the zoom anchored.
//
// Coordinates: canvas = origin + image x zoom, where the origin is the top-left corner of
// imageRect() and image coordinates are full-resolution source pixels, whatever the
// document's working-resolution divisor is. The canvas is never smaller than the scroll
// area's viewport and centres the image in itself while the zoomed image is smaller.
//
// The image size is always that of the model's current source image (after its display
// refresh); the canvas never keeps the image.
class GmZoomWidget : public QWidget {
    Q_OBJECT
public:
    // The highest zoom (screen pixels per image pixel).
    static constexpr double maxZoom = 16.0;
    // The largest drawing of the object edges the canvas keeps (16 MB), and its margin around
    // the image for lines on the image's edge.
    static constexpr qint64 maxEdgeLayerPixels = 4200000;
    static constexpr int edgeLayerMargin = 2;

    // Shows `document`, which outlives the canvas.
    explicit GmZoomWidget(GmModel& document);
    ~GmZoomWidget() override;

    double zoom() const { return zoom_; }
    // Multiplies the zoom by `factor`, or sets it to `factor` when `absolute`, at most
    // maxZoom. A result of 0 or less keeps the zoom; the canvas is relaid out and resized
    // either way.
    void setZoom(double factor, bool absolute);
    // The largest zoom, at most maxZoom, at which the whole image fits in `viewport`.
    void fitToViewport(QSizeF viewport);

    // The image size times the zoom, each side truncated; (0, 0) without an image.
    QSize zoomedImageSize() const;
    // The zoomed image size and the viewport's size, the larger in each direction.
    QSize sizeHint() const override;
    void resizeToHint();

    // The zoomed image in canvas pixels; null without an image.
    QRect imageRect() const { return imageRect_; }
    // The display size of the model's source image; empty without one.
    QSize imageSize() const;
    // The two directions of the transform.
    QPointF toCanvasPoint(const ImagePointF& point) const;
    ImagePointF toImagePoint(const QPointF& canvasPoint) const;

    // The absolute path of the one existing local file that dropped data names; empty for
    // anything else (no URL, several, a folder, a remote address, a missing file).
    static QString droppedFilePath(const QMimeData* data);
    // The entries of the Workspace tab's context menu for the active target (null: the whole
    // image's commands), with the window's panel toggles when there is a window;
    // a null entry stands for a separator. Empty when there is nothing to offer.
    static QList<QAction*> contextMenuActions(const GmModel& document, ArrowTarget* activeTarget);
    // The window's share of that menu: its commands on the whole image and the toggles of
    // the panels it made (null for a panel it did not make).
    struct WindowMenuEntries {
        QList<QAction*> wholeImage;
        QAction* patchPanelToggle = nullptr;
        QAction* colourWorkspaceToggle = nullptr;
    };

    // What the canvas asks of the main window, which installs the answers: the background
    // shown behind the cut-out and the workspace image, and whether the colour workspace
    // panel is visible with a highlight. Without them the background is white and no
    // highlight is shown. An empty function removes an answer.
    static void setBackgroundBrushSource(std::function<QBrush()> source);
    static void setColourHighlightShownSource(std::function<bool()> source);
    // The window's entries of the context menu; without them the menu offers only the
    // document's commands on the active patch or forced edge.
    static void setWindowMenuEntriesSource(std::function<WindowMenuEntries()> source);
    // The checkable Shift+F6 action that washes every repainted area in changing yellows;
    // null until the first paint event of a canvas showing an image.
    static QAction* repaintWashAction();

    // What is painted: -1 nothing (before the first tab), 0 Source, 1 Workspace, 2 Cut-out.
    int paintMode() const { return paintMode_; }
    // Drops the patch cut-out preview: its patch's area is repainted and the model's preview
    // rectangle removed.
    void clearPatchPreview();

    // The brush outline, shown while a brushing tool is current on the Workspace tab and the
    // pointer is over the canvas (or the brush size slider is held). Recomputes the cursor and
    // repaints where the outline was and where it is now.
    void updateBrushOutline();
    // Shows the outline centred on a canvas point (the view centre while the size slider moves).
    void showBrushOutlineAt(QPoint canvasPoint);
    // The canvas area the outline at its current place covers, margin included.
    QRect brushOutlineArea() const { return outlineArea(brushOutline()); }
    // The canvas area of the outline last painted; invalid when none is on the screen.
    QRect paintedOutlineRect() const { return outlineRect_; }

signals:
    // A file was dropped on the canvas.
    void loadFile(const QString& path);
    // Before the context menu opens: the arrow target under the pointer should become active.
    void activateArrowTargetAt(ImagePointF point);
    // Tab (false) or Shift+Tab (true) was pressed in the canvas.
    void tabPressed(bool backward);

public slots:
    // A new source image, or none: fit it to the viewport.
    void imageChangedSlot();
    // Repaints the canvas area of an image rectangle, widened by the margin the hint asks for.
    void rectDirtySlot(const ImageRectF& rect, GmModel::DirtyHint hint, GmModel::PatchPreviewWanted wanted);
    // The canvas geometry counts source pixels, so a new working resolution changes nothing.
    void resolutionChangedSlot(int oldResolution, int newResolution);
    // The canvas shows the new current tool's cursor.
    void toolChangedSlot(const GmTool* tool);
    // The current tool changed its cursor (null: keep the one shown).
    void cursorChangedSlot(const QCursor* cursor);
    // The image view shows another tab: paint its image and show the tool's cursor when the
    // tool works there.
    void viewTabChangedSlot(ImageView::ViewTab tab);
    // A patch's preview cut-out was requested: it is shown only inside the patch's shape.
    // Nothing is repainted here; the preview rectangle's owner repaints.
    void patchPreviewAvailableSlot(const GmRegion* patch);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Draws every layer of the current tab over the exposed area.
    void paintEvent(QPaintEvent* event) override;
    // The pointer left: the outline goes, the cross-hair pointer shows.
    void leaveEvent(QEvent* event) override;
    // The view scrolled: the outline stays under the unmoved pointer.
    void moveEvent(QMoveEvent* event) override;
    // Mouse input goes to the current tool in image pixels while it is enabled and allowed
    // on the view tab; a refused press beeps, other refused events are dropped.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Always ignored, so that the tool gets the mouse events made from the pen.
    void tabletEvent(QTabletEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    GmModel& document_;

    // Connects the tool signals of the model; part of construction.
    void connectInput();
    // Records the pointer for the brush outline, then answers the current tool when it may
    // take the event (its mouse state updated), else null.
    CanvasTool* toolTakingEvent(const QMouseEvent* event);
    // The image point of the recorded pointer.
    ImagePointF anchorImagePoint() const;
    // The image view the canvas is in; null outside one.
    ImageView* imageView() const;
    QSize viewportSize() const;
    // Places the zoomed image in the canvas: centred where the canvas is larger, an odd
    // leftover pixel to the right or bottom.
    void layoutImage();
    // Runs after every zoom change: keeps the brush outline under the pointer, then resizes.
    void applyZoom();
    // The brush outline in working pixels: canvas pixels per working pixel, the centre, the
    // brush radius and the half side of its repaint square (at least eight screen pixels, so
    // the centre marker always fits).
    struct BrushOutline {
        double scale = 1;
        QPointF centre;
        double radius = 0;
        double half = 0;
    };
    BrushOutline brushOutline() const;
    // Whole working pixels around the square with half a pixel to spare, then one canvas pixel.
    QRect outlineArea(const BrushOutline& outline) const;
    // A brushing tool is current and the outline has a place to be.
    bool outlineWanted() const;
    // What the layers of one paint event share: the painter, the document, the exposed area
    // and how the canvas maps onto the image (GmZoomWidgetPaint.cpp).
    struct PaintFrame;
    // The layers, in the order they are painted.
    // The image of the tab: the working image on the background, the cut-out on the
    // background, or the source image.
    void paintImage(PaintFrame& frame);
    // The cut-out over the background inside `area` (image pixels), as the Cut-out tab and
    // the previews show it.
    void paintCutout(PaintFrame& frame, const QRectF& area);
    // Workspace only: the mask statuses, the colour workspace's highlight, the object edges.
    void paintStatusOverlay(PaintFrame& frame);
    void paintColourHighlight(PaintFrame& frame);
    void paintObjectEdges(PaintFrame& frame);
    // The cut-out preview of a patch, inside the patch and the preview rectangle.
    void paintPatchPreview(PaintFrame& frame);
    // Patches and forced edges in the style the tool in use wants (Cut-out tab: only the one
    // being drawn).
    void paintTargets(PaintFrame& frame, const CanvasTool* tool);
    // The strokes being brushed, in the patch colour at the mask's opacity.
    void paintStrokes(PaintFrame& frame);
    // Paint step for the outline; records what it painted in outlineRect_.
    void paintBrushOutline(QPainter& painter, const QRectF& exposed);
    // The Zoom Tool's marquee.
    void paintZoomBand(PaintFrame& frame);
    // The cut-out preview of a rectangle without a patch, framed.
    void paintRenderPreview(PaintFrame& frame);
    // Draws the object edges in blue: from a drawing of them at the zoom, made again only when
    // the edges or the zoom change, while that drawing is of a moderate size; else directly.
    void paintEdges(QPainter& painter, const EdgePolylines& edges, const QRect& exposedCanvas,
                    const QRectF& exposedInImage);
    // The highlight image in its colour, converted again only when the image changed.
    const QImage& highlightLayer(const QImage& highlight);
    // The last step of painting: while the wash is on, washes the repainted area.
    void paintWash(QPainter& painter, const QRect& exposedCanvas);

    double zoom_ = 1.0;
    QRect imageRect_{-1, -1, -1, -1};
    // The brush outline: its anchor is made a global point while the zoom moves the image.
    bool outlineAnchorIsGlobal_ = false;
    bool outlineActive_ = false;
    QPoint outlineAnchor_;
    QRect outlineRect_;
    // What is painted: -1 nothing, 0 Source, 1 Workspace, 2 Cut-out.
    int paintMode_ = -1;
    // Where the last mouse press happened, in canvas pixels.
    QPoint pressPos_;
    // The image area whose preview cut-out is shown, and its patch.
    QRegion previewRegion_;
    QPointer<const GmRegion> previewPatch_;
    // The edges drawn at the zoom, with a margin of edgeLayerMargin pixels, and what they were
    // drawn from.
    QImage edgeLayer_;
    const EdgePolylines* edgeLayerEdges_ = nullptr;
    quint64 edgeLayerGeneration_ = 0;
    double edgeLayerZoom_ = 0;
    // The converted highlight and the cache key of the image it was made from.
    QImage highlightLayer_;
    qint64 highlightKey_ = 0;
};

#endif
