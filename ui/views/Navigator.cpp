/*
 * Paints the reduced source image with the view box on it and turns mouse input into requests. The
 * mouse handlers do not change box_ themselves: they emit rectCenterChanged or rectChanged, and
 * the box moves when setRect is called with the new area. paintEvent sets scale_ and the offsets,
 * which the mouse handlers and the partial repaints of setRect rely on, so presses and drags do
 * nothing until an image has been painted.
 */
#include "ui/views/Navigator.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "ui/common/CommonResources.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool hasExtent(const QRectF& rect)
{
    return rect.width() != 0 || rect.height() != 0;
}

// Repaints reach past the box for the antialiased outline.
constexpr int repaintMargin = 3;

} // namespace

Navigator::Navigator(GmModel& document, QWidget* parent)
    : QWidget(parent)
    , document_(document)
{
    outsideCursor_ = std::make_unique<QCursor>(handCursor("handpoint", QPoint(5, 1), Qt::PointingHandCursor));
    insideCursor_ = std::make_unique<QCursor>(handCursor("handopen", QPoint(7, 7), Qt::OpenHandCursor));
    dragCursor_ = std::make_unique<QCursor>(handCursor("handgrab", QPoint(8, 9), Qt::ClosedHandCursor));
    setMinimumSize(80, 80);
    // Without tracking, moves arrive only while a button is held, and the cursor could not follow
    // the pointer.
    setMouseTracking(true);
}

Navigator::~Navigator() = default;

TwSourceImage* Navigator::sourceImage() const
{
    return document_.sourceImage();
}

bool Navigator::hasNoScale() const
{
    return std::abs(scale_) < 1e-11;
}

// Rounds the edges outwards: at scale 0.1 and offset 5, a box from 12 to 42 spans 1.2 to 4.2,
// widened to 1 to 5, so x is 6 and the width 4. Rounding the scaled width alone would give 3 and
// cut off the last pixel.
QRect Navigator::widgetBox(const QRectF& box) const
{
    const double left = std::floor(scale_ * box.x());
    const double top = std::floor(scale_ * box.y());
    return QRect(offsetX_ + qRound(left), offsetY_ + qRound(top), qRound(std::ceil(scale_ * (box.x() + box.width())) - left),
                 qRound(std::ceil(scale_ * (box.y() + box.height())) - top));
}

void Navigator::setRect(const GRectF& rect)
{
    const QRectF old = box_;
    box_ = rect;
    // A box without extent is painted as an outline of the whole thumbnail, which widgetBox would
    // not cover, so everything is repainted.
    if (!hasExtent(rect) || !hasExtent(old)) {
        update();
        return;
    }
    const int m = repaintMargin;
    const QRect newArea = widgetBox(rect).adjusted(-m, -m, m, m);
    const QRect oldArea = widgetBox(old).adjusted(-m, -m, m, m);
    if (newArea.intersects(oldArea)) {
        update(newArea.united(oldArea));
    } else {
        update(newArea);
        update(oldArea);
    }
}

// A 4000 x 3000 image at width 200 gives 3000 x 200 / 4000 = 150; a 4000 x 500 one gives 25, which
// is raised to 80.
QSize Navigator::sizeHint() const
{
    const TwSourceImage* image = sourceImage();
    if (!image || image->displayImage().isNull())
        return QSize(80, 80);
    const QSize size = image->displayImage().size();
    const float height = float(size.height()) * float(width()) / float(size.width());
    return QSize(80, std::max(80, int(height)));
}

void Navigator::updateImage()
{
    updateGeometry();
    if (sourceImage()) {
        setCursor(*outsideCursor_);
    } else {
        setCursor(Qt::ArrowCursor);
        scale_ = 0;
    }
    update();
}

const QPixmap& Navigator::thumbnail(const QPixmap& display, const QSize& size)
{
    // The cache key changes with the pixmap's content, so an altered image is scaled anew. The
    // aspect ratio is ignored to get exactly `size`; a result one pixel off would fail this
    // comparison on every repaint.
    if (thumbnailSource_ != display.cacheKey() || thumbnail_.size() != size) {
        thumbnail_ = display.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        thumbnailSource_ = display.cacheKey();
    }
    return thumbnail_;
}

void Navigator::paintEvent(QPaintEvent*)
{
    TwSourceImage* image = sourceImage();
    if (image)
        image->refreshDisplay();
    const QPixmap display = image ? image->displayPixmap() : QPixmap();
    if (display.isNull()) {
        // Without a thumbnail the mouse must not steer the view by a stale scale.
        scale_ = 0;
        return;
    }
    const int w = display.width();
    const int h = display.height();
    // The smaller ratio fits the whole image: 4000 x 3000 in a 200 x 200 widget gives 0.05, a 200
    // x 150 thumbnail and offsets of 0 and 25.
    scale_ = std::min(float(width()) / float(w), float(height()) / float(h));
    offsetX_ = qRound((width() - w * scale_) / 2);
    offsetY_ = qRound((height() - h * scale_) / 2);

    QPainter painter(this);
    // A smoothly reduced copy, made once: scaling the full-resolution pixmap on every repaint
    // (each step of a drag) is slow and samples it too coarsely to look right.
    const QSize thumbnailSize(qRound(w * scale_), qRound(h * scale_));
    if (!thumbnailSize.isEmpty())
        painter.drawPixmap(offsetX_, offsetY_, thumbnail(display, thumbnailSize));

    // From here on the painter works in image pixels, so box_ is drawn unconverted; the pen of
    // width 0 stays one pixel wide at any scale.
    painter.translate(offsetX_, offsetY_);
    painter.scale(scale_, scale_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::red, 0);
    painter.setPen(pen);
    painter.drawRect(hasExtent(box_) ? box_ : QRectF(0, 0, w, h));
}

// pressBox_ is read after the signal, so a click beside the box relies on setRect being called
// before the emit returns, as over direct connections.
void Navigator::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || hasNoScale())
        return;
    if (sourceImage())
        setCursor(*dragCursor_);
    const QPoint position = event->position().toPoint();
    if (!widgetBox(box_).contains(position)) {
        emit rectCenterChanged(
            QPoint(qRound((position.x() - offsetX_) / scale_), qRound((position.y() - offsetY_) / scale_)));
    }
    // The view has answered the centring by now: the drag moves the box from there.
    pressPosition_ = position;
    pressBox_ = box_;
}

void Navigator::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        followPointer(position);
        return;
    }
    if (hasNoScale())
        return;
    // Measured from the press, not from the last move, so rounding does not add up: at scale 0.05
    // a drag of 10 pixels moves the corner by 200 image pixels.
    emit rectChanged(ImageRectF(pressBox_.x() + (position.x() - pressPosition_.x()) / scale_,
                                pressBox_.y() + (position.y() - pressPosition_.y()) / scale_, -1, -1));
}

void Navigator::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        followPointer(event->position().toPoint());
}

void Navigator::followPointer(const QPoint& position)
{
    if (!sourceImage())
        return;
    setCursor(widgetBox(box_).contains(position) ? *insideCursor_ : *outsideCursor_);
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    // The height in sizeHint depends on the width alone, so a change of height needs no new
    // layout.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
    QWidget::resizeEvent(event);
}
