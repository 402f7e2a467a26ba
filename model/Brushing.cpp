#include "model/Brushing.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/ShapeGeometry.h"
#include "model/UiHooks.h"

#include <QPainter>

#include <cmath>

namespace {

QSize workingImageSize()
{
    GmModel* model = GmModel::instance();
    TwSourceImage* source = model->sourceImage();
    if (!source)
        return {};
    source->refreshDisplay();
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(model->resolution());
    return source->workspaceImage().size();
}

} // namespace

Brushing::Brushing(const QColor& colour)
    : QBitmap(workingImageSize())
    , color_(colour)
{
    clear();
}

Brushing::~Brushing()
{
    if (hasArea(boundingReducedRect_))
        emit GmModel::instance()->rectDirty(GmModel::toImageRect(boundingReducedRect_), GmModel::DirtyExact,
                                           GmModel::PatchPreviewCurrent);
}

QRectF Brushing::boundingRect() const
{
    return GmModel::toImageRect(boundingReducedRect_);
}

bool Brushing::contains(const QPointF& point) const
{
    const QPointF workspace = GmModel::toWorkspacePoint(ImagePointF(point));
    const QPoint pixel(qRound(workspace.x()), qRound(workspace.y()));
    if (!rect().contains(pixel))
        return false;
    return copy(pixel.x(), pixel.y(), 1, 1).toImage().pixelIndex(0, 0) == 1;
}

void Brushing::draw(QPainter* painter, const QRectF& exposed, int style, double handleSize)
{
    takeHandleSize(handleSize);
    if (style < ShapeCreating || style > ShapeHandles)
        return;
    const QRectF visible = exposed & boundingRect();
    if (visible.width() <= 0 || visible.height() <= 0)
        return;
    if (color_.alpha() != 0) {
        QColor pen = color_;
        if (pen.alpha() == 255)
            pen.setAlpha(painter->pen().color().alpha());
        QPen cosmetic(pen);
        cosmetic.setCosmetic(true);
        painter->setPen(cosmetic);
    }
    if (style != ShapeCreating && style != ShapeMask) {
        // A stroke behind a patch shows the engine's edges inside it, not its pixels.
        drawEdgePolylines(edges(), painter, exposed);
        return;
    }
    const double r = GmModel::instance()->resolution();
    const QTransform saved = painter->worldTransform();
    painter->scale(r, r);
    const int left = int(std::floor(visible.x() / r));
    const int top = int(std::floor(visible.y() / r));
    const int right = int(std::ceil((visible.x() + visible.width()) / r));
    const int bottom = int(std::ceil((visible.y() + visible.height()) / r));
    QImage part = copy(left, top, right - left, bottom - top).toImage().convertToFormat(QImage::Format_Mono);
    part.setColorTable({qRgba(0, 0, 0, 0), painter->pen().color().rgba()});
    painter->drawImage(QPointF(left, top), part);
    if (std::abs(lineEnd_.x() - lastPoint_.x()) >= 1e-11 || std::abs(lineEnd_.y() - lastPoint_.y()) >= 1e-11) {
        painter->setPen(QPen(color_, UiHooks::current().brushSize(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawLine(lastPoint_, lineEnd_);
    }
    painter->setWorldTransform(saved);
}

QImage* Brushing::rasterise(const QPen&, const QBrush&)
{
    const QRectF b = boundingReducedRect_;
    const QRectF grown(std::floor(b.x()) - 1, std::floor(b.y()) - 1,
                       std::ceil(b.x() + b.width()) - std::floor(b.x()) + 2,
                       std::ceil(b.y() + b.height()) - std::floor(b.y()) + 2);
    const QRect area = grown.toRect() & rect();
    QImage mask = copy(area).toImage().convertToFormat(QImage::Format_Indexed8);
    mask.setOffset(area.topLeft());
    return new QImage(mask);
}

void Brushing::setEdges(const LmSession* session)
{
    Shape::setEdges(session);
    boundingReducedRect_ = GmModel::toWorkspaceRect(ImageRectF(edges().bounds));
}

ShapeHandle Brushing::handleAt(const QPointF& point)
{
    ShapeHandle none;
    none.cursor = Qt::BlankCursor;
    const double t = handleRadius();
    const QRectF grown = boundingRect().adjusted(-t, -t, t, t);
    if (!grown.contains(point))
        return none;
    const ShapeHandle onEdge = edgePolylinesHit(edges(), point, t);
    if (onEdge.kind != ShapeHandle::None)
        return onEdge;
    if (!contains(point))
        return none;
    ShapeHandle inside;
    inside.kind = ShapeHandle::Inside;
    inside.point = point;
    return inside;
}
