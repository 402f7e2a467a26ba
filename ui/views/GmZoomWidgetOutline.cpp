// The brush outline: while a brushing tool is current on the Workspace tab, the canvas hides
// the pointer and draws three rings at the brush radius with a centre marker, in working
// pixels, so that the user sees exactly which working pixels a dab covers.
#include "ui/views/GmZoomWidget.h"

#include "model/GmRegion.h"
#include "model/Shape.h"
#include "ui/views/CanvasTool.h"

#include <QBitmap>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The 32 x 32 pointer shown on entering the canvas with a brush: four short strokes around
// the hot spot (8, 8) in the tool's outline colour.
QCursor crossHairCursor(const QColor& colour)
{
    QPixmap picture(32, 32);
    picture.fill(colour);
    QBitmap mask(32, 32);
    mask.clear();
    {
        QPainter painter(&mask);
        painter.setPen(Qt::color1);
        painter.translate(8, 8);
        painter.drawLine(4, 0, 8, 0);
        painter.drawLine(0, 4, 0, 8);
        painter.drawLine(-4, 0, -8, 0);
        painter.drawLine(0, -4, 0, -8);
    }
    picture.setMask(mask);
    return QCursor(picture, 8, 8);
}

QPen cosmeticPen(const QColor& colour)
{
    QPen pen(colour);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

GmZoomWidget::BrushOutline GmZoomWidget::brushOutline() const
{
    BrushOutline outline;
    outline.scale = document_.resolution() * zoom_;
    const QPoint anchor =
        outlineAnchorIsGlobal_ ? mapFromGlobal(outlineAnchor_) - imageRect_.topLeft() : outlineAnchor_;
    outline.centre = QPointF(anchor) / outline.scale;
    const CanvasTool* tool = CanvasTool::current();
    outline.radius = (tool ? tool->brushDiameter() : 0) * 0.5;
    outline.half = std::max(outline.radius, 8 / outline.scale);
    return outline;
}

QRect GmZoomWidget::outlineArea(const BrushOutline& outline) const
{
    const double s = outline.scale;
    const auto span = [&](double centre, int origin) {
        const double low = std::floor(centre - outline.half - 0.5);
        const double high = std::ceil(centre + outline.half + 0.5);
        return std::pair(int(std::floor(low * s - 1)) + origin, int(std::ceil(high * s + 1)) - 1 + origin);
    };
    const auto [left, right] = span(outline.centre.x(), imageRect_.left());
    const auto [top, bottom] = span(outline.centre.y(), imageRect_.top());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool GmZoomWidget::outlineWanted() const
{
    const CanvasTool* tool = CanvasTool::current();
    return tool && tool->usesBrush() && (outlineActive_ || tool->isBrushSliderHeld());
}

void GmZoomWidget::updateBrushOutline()
{
    const CanvasTool* tool = CanvasTool::current();
    if (outlineWanted() && paintMode_ == 1) {
        // The drawn outline takes the pointer's place.
        setCursor(QCursor(tool->cursor().shape()));
        const QRect area = outlineArea(brushOutline());
        if (area.intersects(outlineRect_)) {
            update(area.united(outlineRect_));
        } else {
            update(area);
            update(outlineRect_);
        }
    } else if (outlineRect_.isValid()) {
        update(outlineRect_);
        outlineRect_ = QRect();
    }
    if (!outlineActive_ && tool && tool->usesBrush())
        setCursor(crossHairCursor(tool->outlineColour()));
}

void GmZoomWidget::showBrushOutlineAt(QPoint canvasPoint)
{
    outlineAnchorIsGlobal_ = false;
    outlineActive_ = true;
    outlineAnchor_ = canvasPoint - imageRect_.topLeft();
    updateBrushOutline();
}

void GmZoomWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    outlineActive_ = false;
    updateBrushOutline();
}

void GmZoomWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (outlineActive_ && !outlineAnchorIsGlobal_) {
        // The view scrolled under a pointer that did not move.
        outlineAnchor_ += event->oldPos() - event->pos();
        updateBrushOutline();
    } else if (outlineRect_.isValid()) {
        updateBrushOutline();
    }
}

void GmZoomWidget::paintBrushOutline(QPainter& painter, const QRectF& exposed)
{
    if (!outlineWanted())
        return;
    const BrushOutline outline = brushOutline();
    const double s = outline.scale;
    const QPointF c = outline.centre;
    const double r = document_.resolution();
    const QRectF square(c.x() - outline.half, c.y() - outline.half, 2 * outline.half, 2 * outline.half);
    const QRectF exposedWorking(exposed.x() / r, exposed.y() / r, exposed.width() / r, exposed.height() / r);
    if (!square.intersects(exposedWorking))
        return;

    painter.setWorldTransform(QTransform::fromTranslate(imageRect_.left(), imageRect_.top()).scale(s, s));
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QColor colour = CanvasTool::current()->outlineColour();
    colour.setAlpha(220);

    // Dark, light and coloured rings a tenth of a screen pixel apart blend into one ring that
    // shows on any image.
    const double w = 0.1 / s;
    const double radius = outline.radius;
    painter.setPen(cosmeticPen(Qt::black));
    painter.drawEllipse(c, radius + w, radius + w);
    painter.setPen(cosmeticPen(Qt::white));
    painter.drawEllipse(c, radius - w, radius - w);
    painter.setPen(cosmeticPen(colour));
    painter.drawEllipse(c, radius, radius);

    painter.setRenderHint(QPainter::Antialiasing, false);
    GmRegion* active = document_.activeRegion();
    if (active && active->shape()->contains(GmModel::toImagePoint(c))) {
        // Corner brackets with a centre dot over the active patch.
        const double near = 2.4 / s;
        const double far = 4.8 / s;
        for (const double dx : {-1.0, 1.0}) {
            for (const double dy : {-1.0, 1.0}) {
                const QPointF corner = c + QPointF(dx * far, dy * far);
                painter.drawLine(c + QPointF(dx * near, dy * far), corner);
                painter.drawLine(c + QPointF(dx * far, dy * near), corner);
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawPoint(c);
    } else {
        const double near = 4 / s;
        const double far = 8 / s;
        painter.drawLine(c + QPointF(near, 0), c + QPointF(far, 0));
        painter.drawLine(c + QPointF(0, near), c + QPointF(0, far));
        painter.drawLine(c - QPointF(near, 0), c - QPointF(far, 0));
        painter.drawLine(c - QPointF(0, near), c - QPointF(0, far));
    }
    outlineRect_ = outlineArea(outline);
}
