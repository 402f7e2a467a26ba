/*
 * Zooms the canvas, then scrolls so that an anchor point returns to its place in the viewport, and
 * reports which part of the image shows. The anchor is stored as fractions of the canvas plus a
 * pixel offset, so it stays valid while the canvas changes size. zoomBy sets and applies it within
 * one call; zoomToRect only sets it and leaves the scrolling to viewportEvent. Resizes, layout
 * requests and scrolls all end in reportDisplayedRect, which works from the scroll bars and the
 * canvas zoom.
 */
#include "ui/views/TwWorkspace.h"

#include "model/GmModel.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TabFilter.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// `imageView` is dereferenced here and again for each report, so it must not be null and must
// outlive the events handled below.
TwWorkspace::TwWorkspace(ImageView* imageView)
    : imageView_(imageView)
    , canvas_(new GmZoomWidget(imageView->document()))
{
    setFrameShape(QFrame::NoFrame);
    connect(canvas_, &GmZoomWidget::loadFile, this, &TwWorkspace::loadFile);
    connect(canvas_, &GmZoomWidget::activateArrowTargetAt, imageView_, &ImageView::activateArrowTargetAt);
    connect(canvas_, &GmZoomWidget::tabPressed, this, &TwWorkspace::tabPressed);
    connect(imageView_, &ImageView::viewTabChanged, canvas_, &GmZoomWidget::viewTabChangedSlot);

    // The scroll area takes ownership of the canvas here.
    setWidget(canvas_);
    setBackgroundRole(QPalette::Dark);
    // With both bars permanently shown, zooming never changes the viewport size, so the page steps
    // used for the anchor offsets stay put.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* tabFilter = new TabFilter(this);
    connect(tabFilter, &TabFilter::tabPressed, this, &TwWorkspace::tabPressed);
    connect(&imageView_->document(), &GmModel::brushSizeSliderMoved, this, &TwWorkspace::showBrushBeingChangedBySlider);
}

void TwWorkspace::showBrushBeingChangedBySlider()
{
    canvas_->showBrushOutlineAt(viewportCentre());
}

void TwWorkspace::fitImageOnScreen()
{
    canvas_->fitToViewport(QSizeF(viewport()->size()));
}

void TwWorkspace::setCentreAnchor()
{
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    // Maximum plus page step is the scrollable length: value 300, page step 400 and maximum 600
    // give 500 / 1000 = 0.5. A canvas that fits has maximum 0 and gives 0.5 too.
    zoomAnchor_ = QPointF((h->value() + h->pageStep() * 0.5) / (h->maximum() + h->pageStep()),
                          (v->value() + v->pageStep() * 0.5) / (v->maximum() + v->pageStep()));
    zoomAnchorOffset_ = QPointF(h->pageStep() * 0.5, v->pageStep() * 0.5);
}

void TwWorkspace::applyZoomAnchor()
{
    // The inverse of setCentreAnchor: fraction 0.5 and offset 200 on a canvas now 2000 wide scroll
    // to 800. The scroll bar clamps results outside its range.
    horizontalScrollBar()->setValue(
        qRound(std::floor(canvas_->width() * zoomAnchor_.x() - zoomAnchorOffset_.x() + 0.5)));
    verticalScrollBar()->setValue(
        qRound(std::floor(canvas_->height() * zoomAnchor_.y() - zoomAnchorOffset_.y() + 0.5)));
    zoomAnchor_ = QPointF(-1, -1);
}

void TwWorkspace::zoomBy(double factor, bool absolute)
{
    if (!anchorPending())
        setCentreAnchor();
    canvas_->setZoom(factor, absolute);
    // Asked again in case viewportEvent has used the anchor meanwhile: applying the cleared value
    // of -1 would scroll to the start.
    if (anchorPending())
        applyZoomAnchor();
}

void TwWorkspace::zoomToRect(const ImageRectF& rect)
{
    const QSize image = canvas_->imageSize();
    // An empty image would make the divisions below divide by zero.
    if (anchorPending() || image.isEmpty())
        return;
    zoomAnchor_ = QPointF((rect.x() + rect.width() * 0.5) / image.width(),
                          (rect.y() + rect.height() * 0.5) / image.height());
    const double z = canvas_->zoom();
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    if (rect.width() != 0 || rect.height() != 0) {
        zoomAnchorOffset_ = QPointF(h->pageStep() * 0.5, v->pageStep() * 0.5);
        // The smaller ratio lets both sides fit: a 100 by 100 rectangle at zoom 2 in an 800 by 600
        // viewport gives min(4, 3) = 3, relative to the current zoom.
        const double factor = std::min(viewport()->width() / (z * rect.width()), viewport()->height() / (z * rect.height()));
        canvas_->setZoom(factor, false);
    } else {
        // The point's present distance from the viewport corner: x 100 at zoom 2, scrolled by 150,
        // lies at 50. At zoom 2.5 it is at 250, so scrolling to 200 keeps it there.
        zoomAnchorOffset_ = QPointF(rect.x() * z - h->value(), rect.y() * z - v->value());
        canvas_->setZoom(1.25, false);
    }
    // Applied on the viewport's layout request, when the scroll ranges are final.
}

template <class Move>
void TwWorkspace::withoutUpdates(Move move)
{
    setUpdatesEnabled(false);
    move();
    setUpdatesEnabled(true);
}

void TwWorkspace::scrollToCorner(const ImageRectF& rect)
{
    horizontalScrollBar()->setValue(qRound(canvas_->zoom() * rect.x()));
    verticalScrollBar()->setValue(qRound(canvas_->zoom() * rect.y()));
}

void TwWorkspace::moveImageViewportTo(const ImageRectF& rect)
{
    withoutUpdates([&] {
        if (rect.width() < 0 || rect.height() < 0) {
            scrollToCorner(rect);
        } else {
            zoomToRect(rect);
        }
    });
}

void TwWorkspace::minCheckedMoveImageViewportTo(const ImageRectF& rect)
{
    const double z = canvas_->zoom();
    withoutUpdates([&] {
        if (rect.width() < 0 || rect.height() < 0) {
            // Measured on the canvas, not in the image: at zoom 0.5 a 20 by 8 rectangle is 10 by 4
            // and takes the fixed step.
            scrollToCorner(rect);
        } else if (z * rect.width() >= 5.0 && z * rect.height() >= 5.0) {
            zoomToRect(rect);
        } else {
            zoomBy(1.25, false);
        }
    });
}

void TwWorkspace::panImageViewport(QPoint delta)
{
    withoutUpdates([&] {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + delta.y());
    });
}

void TwWorkspace::centreViewportOn(QPoint imagePoint)
{
    const double z = canvas_->zoom();
    horizontalScrollBar()->setValue(qRound(imagePoint.x() * z) - horizontalScrollBar()->pageStep() / 2);
    verticalScrollBar()->setValue(qRound(imagePoint.y() * z) - verticalScrollBar()->pageStep() / 2);
}

QPoint TwWorkspace::viewportCentre() const
{
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    return {qRound(h->value() + h->pageStep() * 0.5), qRound(v->value() + v->pageStep() * 0.5)};
}

void TwWorkspace::reportDisplayedRect(bool afterScroll)
{
    if (!imageView_->document().sourceImage())
        return;
    const QRect zoomed(QPoint(0, 0), canvas_->zoomedImageSize());
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    // Clipped to the image, since the viewport can reach beyond it.
    const QRect shown = QRect(h->value(), v->value(), h->pageStep(), v->pageStep()) & zoomed;
    const double z = canvas_->zoom();
    if (shown == zoomed) {
        // Scrolling with the whole image in view changes nothing to report; a resize or layout
        // still reports, as the zoom may differ.
        if (!afterScroll)
            emit sayDisplayedRectChanged(GRectF(0, 0, 0, 0), z);
        return;
    }
    const GRectF rect(shown.x() / z, shown.y() / z, shown.width() / z, shown.height() / z);
    if (!afterScroll || (rect.width() > 0 && rect.height() > 0))
        emit sayDisplayedRectChanged(rect, z);
}

void TwWorkspace::resizeEvent(QResizeEvent* event)
{
    // The canvas goes first, so that the base class sets the scroll bars for its new size and the
    // report reads them last.
    canvas_->resizeToHint();
    QScrollArea::resizeEvent(event);
    reportDisplayedRect(false);
}

bool TwWorkspace::viewportEvent(QEvent* event)
{
    const bool result = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::LayoutRequest && imageView_->document().sourceImage()) {
        // The anchor is applied before the report, which then describes the final position.
        if (anchorPending())
            applyZoomAnchor();
        reportDisplayedRect(false);
    }
    return result;
}

void TwWorkspace::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    reportDisplayedRect(true);
}
