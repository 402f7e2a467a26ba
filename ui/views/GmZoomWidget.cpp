/*
 * Maps the document's image onto the canvas and keeps zoom, widget size and image rectangle in
 * step. Zoom changes end in applyZoom, which resizes the widget; resizeEvent then has layoutImage
 * place the image. The model's signals start the rest: a changed image is fitted to the viewport,
 * and a dirty image rectangle becomes a canvas repaint. Point conversion and repainting both add
 * the corner of imageRect_, so it must be up to date before either.
 */
#include "ui/views/GmZoomWidget.h"

#include "io/TwSourceImage.h"
#include "model/GmRegion.h"
#include "ui/views/TabFilter.h"

#include <QResizeEvent>

#include <algorithm>

GmZoomWidget::GmZoomWidget(GmModel& document)
    : document_(document)
{
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // With this set Qt does not erase the background first, so painting has to cover the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_MouseTracking);

    GmModel* model = &document_;
    connect(model, &GmModel::tellImageChanged, this, &GmZoomWidget::imageChangedSlot);
    connect(model, &GmModel::rectDirty, this, &GmZoomWidget::rectDirtySlot);
    connect(model, &GmModel::resolutionChanged, this, &GmZoomWidget::resolutionChangedSlot);
    connect(model, &GmModel::patchPreviewAvailable, this, &GmZoomWidget::patchPreviewAvailableSlot);

    auto* tabFilter = new TabFilter(this);
    connect(tabFilter, &TabFilter::tabPressed, this, &GmZoomWidget::tabPressed);

    setAcceptDrops(true);
    connectInput();
}

GmZoomWidget::~GmZoomWidget() = default;

QSize GmZoomWidget::imageSize() const
{
    TwSourceImage* source = document_.sourceImage();
    if (!source)
        return {};
    source->refreshDisplay();
    return source->displayPixmap().size();
}

QSize GmZoomWidget::viewportSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize(0, 0);
}

QSize GmZoomWidget::zoomedImageSize() const
{
    const QSize size = imageSize();
    if (size.isEmpty())
        return {0, 0};
    // For example, 333 pixels at zoom 0.5 give 166.
    return {int(size.width() * zoom_), int(size.height() * zoom_)};
}

QSize GmZoomWidget::sizeHint() const
{
    return zoomedImageSize().expandedTo(viewportSize());
}

void GmZoomWidget::resizeToHint()
{
    resize(sizeHint());
}

QPointF GmZoomWidget::toCanvasPoint(const ImagePointF& point) const
{
    return QPointF(imageRect_.topLeft()) + point * zoom_;
}

ImagePointF GmZoomWidget::toImagePoint(const QPointF& canvasPoint) const
{
    // The division relies on setZoom and fitToViewport storing only zooms above 0.
    return ImagePointF((canvasPoint - QPointF(imageRect_.topLeft())) / zoom_);
}

// Measures against sizeHint(), not size(), so the placement fits once the canvas has been resized
// to its hint.
void GmZoomWidget::layoutImage()
{
    imageRect_ = QRect();
    if (!document_.sourceImage())
        return;
    const QSize hint = sizeHint();
    const QSize zoomed = zoomedImageSize();
    // An image 101 wide in a canvas 200 wide starts at 99 / 2 = 49, which leaves 50 on the right.
    const auto offset = [](int available, int extent) { return extent <= available ? (available - extent) / 2 : 0; };
    imageRect_ = QRect(offset(hint.width(), zoomed.width()), offset(hint.height(), zoomed.height()),
                       std::min(zoomed.width(), hint.width()), std::min(zoomed.height(), hint.height()));
}

void GmZoomWidget::setZoom(double factor, bool absolute)
{
    if (!absolute)
        factor *= zoom_;
    // A relative factor of 2 at zoom 10 asks for 20 and is held at 16.
    const double zoom = std::min(factor, maxZoom);
    if (zoom > 0)
        zoom_ = zoom;
    applyZoom();
}

void GmZoomWidget::fitToViewport(QSizeF viewport)
{
    const QSize size = imageSize();
    // Without an image, a size of 1 x 1 keeps the ratio below from dividing by zero.
    const QSizeF image = size.isEmpty() ? QSizeF(1.0, 1.0) : QSizeF(size);
    const QSizeF fitted = image.scaled(viewport, Qt::KeepAspectRatio);
    // A 400 x 200 image in an 800 x 600 viewport is fitted to 800 x 400, so the ratio is 800 / 400
    // = 2.
    const double ratio = fitted.height() > fitted.width() ? fitted.height() / image.height()
                                                          : fitted.width() / image.width();
    const double zoom = std::min(ratio, maxZoom);
    if (zoom > 0)
        zoom_ = zoom;
    applyZoom();
}

void GmZoomWidget::applyZoom()
{
    // Must come before the resize, while imageRect_ still holds the old origin. The flag keeps a
    // second zoom from converting an already global anchor again.
    if (outlineActive_ && !outlineAnchorIsGlobal_) {
        outlineAnchor_ = mapToGlobal(outlineAnchor_ + imageRect_.topLeft());
        outlineAnchorIsGlobal_ = true;
    }
    const QSize hint = sizeHint();
    if (hint == size()) {
        // No resize event will follow to place the image.
        layoutImage();
        update();
    }
    // The layout request this posts to the viewport is where the scroll area applies a
    // pending zoom anchor.
    updateGeometry();
    resize(hint);
}

void GmZoomWidget::imageChangedSlot()
{
    fitToViewport(QSizeF(viewportSize()));
}

void GmZoomWidget::rectDirtySlot(const ImageRectF& rect, GmModel::DirtyHint hint, GmModel::PatchPreviewWanted wanted)
{
    if (wanted == GmModel::PatchPreviewOutOfDate)
        clearPatchPreview();
    const double x = rect.x() * zoom_;
    const double y = rect.y() * zoom_;
    const QRectF scaled(x, y, (rect.x() + rect.width()) * zoom_ - x, (rect.y() + rect.height()) * zoom_ - y);
    double margin = 0;
    if (hint == GmModel::DirtyOutline)
        margin = 2.0;
    else if (hint == GmModel::DirtyHandles)
        margin = 4.5;
    // The margin is added after scaling, so it stays the same at every zoom. At zoom 2, an outline
    // rectangle at (10, 10) sized 20 x 20 becomes (18, 18) sized 44 x 44 before the shift to the
    // image's origin.
    update(scaled.adjusted(-margin, -margin, margin, margin).toAlignedRect().translated(imageRect_.topLeft()));
}

void GmZoomWidget::resolutionChangedSlot(int, int) {}

void GmZoomWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Also places the image when the resize came from elsewhere, such as resizeToHint.
    layoutImage();
}
