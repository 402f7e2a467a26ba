#include "model/Shape.h"

#include "io/EngineImageDescriptor.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"

#include <QBitmap>
#include <QPainter>

#include <algorithm>
#include <cmath>

PixelState::~PixelState()
{
    release();
}

void PixelState::init(Shape& shape, const QPen& pen, const QBrush& brush)
{
    release();
    image_ = shape.rasterise(pen, brush);
    if (!image_)
        return;
    if (image_->colorCount() < 9)
        image_->setColorCount(9);
    descriptor_ = new LmPlacedImage(engineImageDescriptor(*image_));
}

void PixelState::release()
{
    delete descriptor_;
    descriptor_ = nullptr;
    delete image_;
    image_ = nullptr;
}

Shape::Shape()
    : pixelState_(new PixelState)
{
}

Shape::~Shape()
{
    delete pixelState_;
}

void Shape::takeHandleSize(double handleSize)
{
    if (handleSize * 0.5 > 0)
        handleRadius_ = handleSize * 0.5;
}

QImage* Shape::rasterise(const QPen& pen, const QBrush& brush)
{
    const QRectF bounds = GmModel::toWorkspaceRect(ImageRectF(boundingRect()));
    const int left = qRound(std::floor(bounds.x() - 1));
    const int top = qRound(std::floor(bounds.y() - 1));
    QRect raster(left, top, qRound(std::ceil(bounds.x() + bounds.width() + 1)) - left,
                 qRound(std::ceil(bounds.y() + bounds.height() + 1)) - top);

    GmModel* model = GmModel::instance();
    TwSourceImage* source = model->sourceImage();
    if (!source)
        return nullptr;
    source->refreshDisplay();
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(model->resolution());
    raster &= source->workspaceImage().rect();
    if (raster.isEmpty())
        return nullptr;

    QBitmap bitmap(raster.size());
    bitmap.clear();
    {
        QPainter painter(&bitmap);
        painter.translate(-raster.left(), -raster.top());
        const double inverse = 1.0 / model->resolution();
        painter.scale(inverse, inverse);
        painter.setPen(pen);
        painter.setBrush(brush);
        draw(&painter, GmModel::toImageRect(QRectF(raster)), ShapeMask, 0.0);
    }
    QImage mask = bitmap.toImage().convertToFormat(QImage::Format_Indexed8);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        if (std::any_of(row, row + mask.width(), [](uchar index) { return index == 1; })) {
            mask.setOffset(raster.topLeft());
            return new QImage(mask);
        }
    }
    return nullptr;
}

void Shape::setEdges(const LmSession* session)
{
    buildEdgePolylines(edges_, session);
}

void Shape::dropPixelState()
{
    pixelState_->release();
}

PixelState* Shape::takePixelState()
{
    PixelState* taken = pixelState_;
    pixelState_ = new PixelState;
    return taken;
}
