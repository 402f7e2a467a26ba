// The canvas's painting: every layer of the current view tab drawn afresh from the model in
// each paint event, restricted by Qt to the exposed region, and the patch preview state.
#include "ui/views/GmZoomWidget.h"

#include "io/TwSourceImage.h"
#include "model/ArrowTarget.h"
#include "model/EdgePolylines.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "model/GmRegion.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/TwAppPrefs.h"
#include "model/GmColor.h"
#include "ui/views/CanvasTool.h"
#include "ui/views/ViewOptions.h"

#include <QAction>
#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// The main window's answers; without a window the background is white and the colour
// workspace shows no highlight.
std::function<QBrush()>& backgroundBrushSource()
{
    // One source serves all canvases, and it can be set before the first of them exists.
    static std::function<QBrush()> source;
    return source;
}

std::function<bool()>& colourHighlightShownSource()
{
    static std::function<bool()> source;
    return source;
}

QBrush backgroundBrush()
{
    const auto& source = backgroundBrushSource();
    return source ? source() : QBrush(Qt::white);
}

bool colourHighlightShown()
{
    const auto& source = colourHighlightShownSource();
    // The source is tested first because calling an empty std::function throws.
    return source && source();
}

// A one-pixel pen whatever the painter's scale.
QPen cosmeticPen(const QColor& colour)
{
    QPen pen(colour);
    pen.setCosmetic(true);
    return pen;
}

bool hasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

// Takes image pixels to working pixels, position as well as size: at r = 4, a rectangle at (40,
// 20) of 400 x 200 becomes one at (10, 5) of 100 x 50.
QRectF divided(const QRectF& rect, double r)
{
    return {rect.x() / r, rect.y() / r, rect.width() / r, rect.height() / r};
}

// The wash that shows what was repainted: one process-wide switch and level.
QPointer<QAction> washAction;
// Shared by all canvases and advanced by each washed paint, whichever canvas it belongs to.
int washLevel = 255;
int washStep = 15;

} // namespace

void GmZoomWidget::setBackgroundBrushSource(std::function<QBrush()> source)
{
    // No repaint is asked for here; the new source shows from the next paint on.
    backgroundBrushSource() = std::move(source);
}

void GmZoomWidget::setColourHighlightShownSource(std::function<bool()> source)
{
    colourHighlightShownSource() = std::move(source);
}

void GmZoomWidget::viewTabChangedSlot(ImageView::ViewTab tab)
{
    // Stays -1 for a tab the canvas does not draw, and paintEvent then returns at once.
    int mode = -1;
    if (tab == ImageView::Source)
        mode = 0;
    else if (tab == ImageView::Workspace)
        mode = 1;
    else if (tab == ImageView::Cutout)
        mode = 2;
    if (mode == paintMode_)
        return;
    paintMode_ = mode;
    const CanvasTool* tool = CanvasTool::current();
    // viewTabs() is a set of bits. A tool that does not list this tab gets the plain arrow, so the
    // pointer does not promise an action the tab refuses.
    setCursor(tool && (tool->viewTabs() & tab) ? tool->cursor() : QCursor(Qt::ArrowCursor));
    update();
}

// Turns the patch's pixels into previewRegion_, the clip in full-resolution image pixels through
// which paintPatchPreview shows the cutout. It only stores state and requests no repaint.
void GmZoomWidget::patchPreviewAvailableSlot(const GmRegion* patch)
{
    // The shape is only read; ArrowTarget offers it without const.
    Shape* shape = patch ? const_cast<GmRegion*>(patch)->shape() : nullptr;
    // Without a usable image the function returns below and leaves an earlier preview's patch and
    // region as they were.
    const QImage* image = shape && shape->pixelState() ? shape->pixelState()->image() : nullptr;
    if (!image || image->isNull())
        return;
    if (previewPatch_ != patch)
        previewPatch_ = patch;

    // Index 0 lies outside the shape; every other index (1, or a captured status class)
    // inside it.
    QImage inside(image->size(), QImage::Format_Mono);
    // With the two bitmap colours in the table, index 1 turns into the set bits, which QRegion
    // takes as inside.
    inside.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    inside.fill(0);
    for (int y = 0; y < image->height(); ++y) {
        // Pixels are read as one byte each, so the image has to be an 8-bit indexed one.
        const uchar* row = image->constScanLine(y);
        for (int x = 0; x < image->width(); ++x) {
            if (row[x] != 0)
                inside.setPixel(x, y, 1);
        }
    }
    // Fast scaling keeps the edges hard, so each working pixel becomes a block of r x r image
    // pixels. At r = 4, an image of 50 x 30 at offset (10, 5) gives a mask of 200 x 120 moved to
    // (40, 20).
    const int r = document_.resolution();
    const QBitmap mask = QBitmap::fromPixmap(QBitmap::fromImage(inside).scaled(
        qRound(image->width() * double(r)), qRound(image->height() * double(r)), Qt::IgnoreAspectRatio,
        Qt::FastTransformation));
    previewRegion_ = QRegion(mask).translated(qRound(image->offset().x() * double(r)),
                                              qRound(image->offset().y() * double(r)));
}

// Drops the patch, its region and the model's test render rectangle together. With neither patch
// nor region set it does nothing, so a preview rectangle that belongs to no patch stays.
void GmZoomWidget::clearPatchPreview()
{
    GmModel* model = &document_;
    if (previewPatch_) {
        // The bounds must be read while previewPatch_ is still set, as they tell which canvas area
        // to repaint.
        const QRectF bounds = const_cast<GmRegion*>(previewPatch_.data())->shape()->boundingRect();
        const QRectF scaled(bounds.x() * zoom_, bounds.y() * zoom_, bounds.width() * zoom_, bounds.height() * zoom_);
        // toAlignedRect() rounds outwards, so pixels that the preview covers only in part are
        // repainted too.
        update(scaled.toAlignedRect().translated(imageRect_.topLeft()));
        previewPatch_ = nullptr;
        model->clearTestRenderRect();
    }
    // Tested on its own so that a region left without a patch is also dropped.
    if (!previewRegion_.isEmpty()) {
        previewRegion_ = QRegion();
        model->clearTestRenderRect();
    }
}

const QImage& GmZoomWidget::highlightLayer(const QImage& highlight)
{
    // The set bits in the highlight colour, the rest transparent: what drawing the image as a
    // bitmap with that colour as pen shows. Converting a whole working image takes long enough
    // to break the frame budget of a stroke (and Qt would convert a bitmap again on every
    // scaled draw), so the layer is made again only when the image or its colour changes.
    if (highlightKey_ != highlight.cacheKey() || highlightLayer_.isNull()) {
        // cacheKey() changes when the image is modified or replaced, so comparing keys saves
        // comparing pixels.
        highlightLayer_ = highlight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        highlightKey_ = highlight.cacheKey();
    }
    return highlightLayer_;
}

// May leave the painter without its transform, so the caller has to set it again before drawing in
// image coordinates.
void GmZoomWidget::paintEdges(QPainter& painter, const EdgePolylines& edges, const QRect& exposedCanvas,
                              const QRectF& exposedInImage)
{
    painter.setPen(cosmeticPen(Qt::blue));
    // Tens of thousands of small outlines take longer to draw than a frame lasts. Drawn once at
    // the zoom onto a transparent layer (whole pixels apart, so each line falls on the same
    // pixels) they are one image to copy; a layer for a large zoom would be too big, but then
    // few outlines are in view.
    const QSize zoomed = zoomedImageSize();
    // The product is taken in 64 bits because it can exceed an int: 60000 x 40000 is 2.4 billion.
    // Above the limit the layer's memory is released and only the exposed outlines are drawn.
    if (qint64(zoomed.width()) * zoomed.height() > maxEdgeLayerPixels) {
        edgeLayer_ = QImage();
        drawEdgePolylines(edges, &painter, exposedInImage);
        return;
    }
    const QPoint margin(edgeLayerMargin, edgeLayerMargin);
    // The address tells one set of polylines from another, and the generation tells one state of
    // the same set from the next. The zoom matters because the lines are already drawn at canvas
    // scale.
    if (edgeLayer_.isNull() || edgeLayerEdges_ != &edges || edgeLayerGeneration_ != edges.generation ||
        edgeLayerZoom_ != zoom_ || edgeLayer_.size() != zoomed + QSize(2, 2) * edgeLayerMargin) {
        edgeLayer_ = QImage(zoomed + QSize(2, 2) * edgeLayerMargin, QImage::Format_ARGB32_Premultiplied);
        edgeLayer_.fill(Qt::transparent);
        QPainter layer(&edgeLayer_);
        layer.translate(margin);
        layer.scale(zoom_, zoom_);
        layer.setPen(cosmeticPen(Qt::blue));
        // The whole layer, margin included, is mapped back to image coordinates and drawn, not
        // just the exposed part, because later paints copy other parts of it.
        drawEdgePolylines(edges, &layer, layer.worldTransform().inverted().mapRect(QRectF(edgeLayer_.rect())));
        edgeLayerEdges_ = &edges;
        edgeLayerGeneration_ = edges.generation;
        edgeLayerZoom_ = zoom_;
    }
    painter.resetTransform();
    const QPoint layerOrigin = imageRect_.topLeft() - margin;
    // Only the exposed part is copied, pixel for pixel. If the margin were 2 and the image began
    // at canvas x 100, the layer would begin at 98 and canvas x 150 would be read from layer x 52.
    const QRect target = exposedCanvas & QRect(layerOrigin, edgeLayer_.size());
    painter.drawImage(target, edgeLayer_, target.translated(-layerOrigin));
}

// What the layer methods share during one paint event. It holds references, so it must not outlive
// paintEvent, and the order of its members must match the braced list there.
struct GmZoomWidget::PaintFrame {
    QPainter& painter;
    GmModel& model;
    TwSourceImage& source;
    // The repainted canvas area; the same in full-resolution image pixels, and its part
    // on the image.
    QRect exposedCanvas;
    // Reaches into the margins around the image, so shapes and the brush outline that overhang the
    // image are tested against this one.
    QRectF exposed;
    QRectF exposedInImage;
    // Image pixels to canvas pixels, and back.
    QTransform toCanvas;
    QTransform toImage;
    // The working image's extent in image pixels, and in its own pixels.
    QRectF image;
    QRectF working;
    bool workspace;
};

// Paints from the bottom up, each layer over the ones before it, so the order of the calls decides
// what hides what. The layers share one painter, and whatever pen, brush, hint or transform one
// leaves behind reaches the next.
void GmZoomWidget::paintEvent(QPaintEvent* event)
{
    if (paintMode_ == -1)
        return;
    const QRect exposedCanvas = event->rect();
    QPainter painter(this);
    GmModel* model = &document_;
    TwSourceImage* source = model->sourceImage();
    if (!source) {
        painter.fillRect(exposedCanvas, palette().brush(QPalette::Window));
        return;
    }
    // An empty QRect has its right edge one less than its left; with no image area there is
    // nothing to place.
    if (imageRect_.right() < imageRect_.left() || imageRect_.bottom() < imageRect_.top())
        return;
    // The strict containment test also fails for an area that touches the image's edge, so such an
    // area is filled as well.
    if ((imageRect_.left() > 0 || imageRect_.top() > 0) && !imageRect_.contains(exposedCanvas, true))
        painter.fillRect(exposedCanvas, palette().brush(QPalette::Window)); // the margins of a centred image

    const int r = model->resolution();
    // The display is refreshed before any pixmap is read, and the workspace image is built on
    // first need at the model's resolution.
    source->refreshDisplay();
    if (source->workspacePixmap().isNull())
        source->buildWorkspaceImage(r);
    const QPixmap& working = source->workspacePixmap();
    const QTransform toCanvas = QTransform::fromTranslate(imageRect_.left(), imageRect_.top()).scale(zoom_, zoom_);
    const QTransform toImage = toCanvas.inverted();
    // The extent comes from the working size, so that every working pixel covers exactly r x r
    // image pixels: 250 columns at r = 4 span 1000.
    const QRectF image(0, 0, double(r) * working.width(), double(r) * working.height());
    PaintFrame frame{painter,
                     *model,
                     *source,
                     exposedCanvas,
                     toImage.mapRect(QRectF(exposedCanvas)),
                     toImage.mapRect(QRectF(exposedCanvas & imageRect_)),
                     toCanvas,
                     toImage,
                     image,
                     divided(image, r),
                     paintMode_ == 1};
    painter.setWorldTransform(toCanvas);

    const bool imageShown = hasArea(frame.image);
    if (imageShown)
        paintImage(frame);
    if (frame.workspace && imageShown) {
        paintStatusOverlay(frame);
        paintColourHighlight(frame);
        if (ViewOptions::showVectorEdgesChecked())
            paintObjectEdges(frame);
    }
    paintPatchPreview(frame);
    const CanvasTool* tool = CanvasTool::current();
    // The Cutout tab takes part too, but paintTargets limits it to shapes being created.
    if (frame.workspace || paintMode_ == 2)
        paintTargets(frame, tool);
    if (frame.workspace && imageShown)
        paintStrokes(frame);
    // The outline changes the transform and switches clipping off. The band and the previews that
    // follow set their own transform before drawing.
    if (frame.workspace && tool && tool->usesBrush())
        paintBrushOutline(painter, frame.exposed);
    paintZoomBand(frame);
    paintRenderPreview(frame);
    paintWash(painter, exposedCanvas);
}

void GmZoomWidget::paintImage(PaintFrame& frame)
{
    QPainter& painter = frame.painter;
    if (frame.workspace) {
        painter.fillRect(frame.image, backgroundBrush()); // its pattern scales with the zoom
        painter.drawPixmap(frame.image, frame.source.workspacePixmap(), frame.working);
    } else if (paintMode_ == 2) {
        paintCutout(frame, frame.image);
    } else {
        // The display pixmap is addressed in full-resolution pixels, so source and target are the
        // same rectangle; the workspace pixmap above is stretched by r.
        painter.drawPixmap(frame.image, frame.source.displayPixmap(), frame.image);
    }
}

// The same rectangle picks the pixels and places them, so callers pass an area already cut to the
// image.
void GmZoomWidget::paintCutout(PaintFrame& frame, const QRectF& area)
{
    QBrush background = backgroundBrush();
    // The painter's transform and this inverse cancel out for the pattern.
    background.setTransform(frame.toImage); // its pattern stays fixed on the screen
    frame.painter.fillRect(area, background);
    frame.painter.drawImage(area, frame.model.outputQImage(), area);
}

void GmZoomWidget::paintStatusOverlay(PaintFrame& frame)
{
    if (const QImage* overlay = frame.model.statusOverlay())
        frame.painter.drawImage(frame.image, *overlay, frame.working);
}

void GmZoomWidget::paintColourHighlight(PaintFrame& frame)
{
    const QImage* highlight = frame.model.highlightOverlay();
    if (highlight && colourHighlightShown())
        frame.painter.drawImage(frame.image, highlightLayer(*highlight), frame.working);
}

void GmZoomWidget::paintObjectEdges(PaintFrame& frame)
{
    QPainter& painter = frame.painter;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(cosmeticPen(Qt::blue));
    const SegmentationStuff* analysis = frame.model.activeSegmentation();
    // When the active segmentation has no analysis of its own, the document's edges are shown.
    if (!analysis->ownAnalysis())
        analysis = frame.model.segmentation();
    paintEdges(painter, analysis->vectorEdges(), frame.exposedCanvas, frame.exposedInImage);
    // paintEdges resets the transform when it copies its layer.
    painter.setWorldTransform(frame.toCanvas);
}

void GmZoomWidget::paintPatchPreview(PaintFrame& frame)
{
    const Rectangle* previewRect = frame.model.testRenderRect();
    // The counterpart of paintRenderPreview: a preview with a patch is drawn here through the
    // patch's shape, one without a patch is drawn there as a plain rectangle.
    if (!frame.workspace || !previewRect || previewRegion_.isEmpty() || !previewPatch_)
        return;
    const QRectF inside = previewRect->boundingRect() & frame.image;
    if (!hasArea(inside))
        return;
    QPainter& painter = frame.painter;
    // The transform has to be in place before the clip is set, because previewRegion_ is in image
    // pixels.
    painter.setWorldTransform(frame.toCanvas);
    painter.setPen(cosmeticPen(Qt::white));
    const QRegion savedClip = painter.hasClipping() ? painter.clipRegion() : QRegion();
    painter.setClipRegion(previewRegion_, Qt::ReplaceClip);
    paintCutout(frame, inside);
    // An empty saved region means the painter had no clip, so clipping is switched off instead of
    // being set to an empty region, which would hide all later layers.
    if (savedClip.isEmpty())
        painter.setClipping(false);
    else
        painter.setClipRegion(savedClip, Qt::ReplaceClip);
}

void GmZoomWidget::paintTargets(PaintFrame& frame, const CanvasTool* tool)
{
    QPainter& painter = frame.painter;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setWorldTransform(frame.toCanvas);
    const auto drawTarget = [&](ArrowTarget* target) {
        painter.setPen(cosmeticPen(target->outlineColour()));
        // Without a tool each target is drawn plain. Outside the workspace only shapes in the
        // creating style pass the test below.
        const int style = tool ? tool->targetDrawStyle(target) : ShapePlain;
        if (frame.workspace || style == ShapeCreating)
            target->shape()->draw(&painter, frame.exposed, style, 5 / zoom_);
    };
    for (GmRegion* region : frame.model.regions())
        drawTarget(region);
    // Forced edges come second and so lie over the regions.
    for (ForcedEdge* edge : frame.model.forcedEdges())
        drawTarget(edge);
}

void GmZoomWidget::paintStrokes(PaintFrame& frame)
{
    if (frame.model.brushings().isEmpty())
        return;
    QColor colour = TwAppPrefs::instance() ? TwAppPrefs::instance()->color(TwAppPrefs::PatchOrForcedEdge)->current
                                           : QColor(Qt::red);
    const QImage* overlay = frame.model.statusOverlay();
    // Strokes take the opacity of the status overlay's first colour, or 128 when there is no
    // overlay or it has no colour table. The floor of 30 keeps them visible: an alpha of 10 is
    // raised to 30.
    const int alpha = overlay && overlay->colorCount() > 0 ? qAlpha(overlay->color(0)) : 128;
    colour.setAlpha(std::max(alpha, 30));
    for (GmBrushing* stroke : frame.model.brushings()) {
        frame.painter.setPen(cosmeticPen(colour));
        stroke->brushing().draw(&frame.painter, frame.image, ShapeMask, 0.0);
    }
}

void GmZoomWidget::paintZoomBand(PaintFrame& frame)
{
    const Rectangle* band = frame.model.zoomRect();
    if (!band)
        return;
    const QRectF bounds = band->boundingRect();
    // A band without width or height has no area and is not drawn.
    if (!hasArea(bounds & frame.exposed))
        return;
    QPainter& painter = frame.painter;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setWorldTransform(frame.toCanvas);
    painter.setPen(cosmeticPen(Qt::white));
    // An earlier layer may have left a brush set, which would fill the band.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
}

void GmZoomWidget::paintRenderPreview(PaintFrame& frame)
{
    const Rectangle* previewRect = frame.model.testRenderRect();
    if (!frame.workspace || !previewRect || previewPatch_)
        return;
    const QRectF bounds = previewRect->boundingRect();
    const QRectF inside = bounds & frame.image;
    if (!hasArea(inside))
        return;
    QPainter& painter = frame.painter;
    painter.setWorldTransform(frame.toCanvas);
    painter.setPen(cosmeticPen(Qt::white));
    paintCutout(frame, inside);
    painter.setBrush(Qt::NoBrush);
    // The frame follows the full rectangle even where it passes the image's edge, while the cutout
    // inside it stops there.
    painter.drawRect(bounds);
}

void GmZoomWidget::paintWash(QPainter& painter, const QRect& exposedCanvas)
{
    // The first canvas to paint creates the action and owns it. When that canvas is destroyed the
    // QPointer turns null, and the next paint of another canvas makes a new, unchecked action.
    if (!washAction) {
        washAction = new QAction(QStringLiteral("wash"), this);
        washAction->setCheckable(true);
        washAction->setShortcut(QKeySequence(QStringLiteral("Shift+F6")));
        // The shortcut works only once the action has been added to a widget.
        addAction(washAction);
    }
    if (!washAction->isChecked())
        return;
    painter.resetTransform();
    // The level swings between 255 and 0 so that successive repaints differ in shade. From 255 the
    // first step gives 270, which is cut back to 255 and turns the step to -15; the next paint
    // shows 240. At the lower end, -15 becomes 0 and the step turns positive again.
    washLevel += washStep;
    if (washLevel > 255) {
        washLevel = 255;
        washStep = -washStep;
    } else if (washLevel < 0) {
        washStep = -washStep;
        washLevel = 0;
    }
    const QColor colour(washLevel, washLevel, 0, 70);
    const QRegion clip = painter.clipRegion();
    // A painter without a clip reports no rectangles, so the whole exposed area is washed.
    if (clip.rectCount() == 0) {
        painter.fillRect(exposedCanvas, colour);
        return;
    }
    for (const QRect& rect : clip)
        painter.fillRect(rect, colour);
}

QAction* GmZoomWidget::repaintWashAction()
{
    // Null until a paint has got as far as paintWash, so callers must check it.
    return washAction;
}
