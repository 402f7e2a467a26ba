/*
 * Turns shapes into masks at the working resolution and tracks whether the statuses beneath them
 * have changed. PixelState::init has the shape rasterise itself and pairs the mask with an engine
 * record; capture later replaces the mask's inside pixels with status classes, and differs
 * compares these with the current status image. Masks and status images meet in working-image
 * pixels, each mask being placed by its offset. Every Shape owns one PixelState, and every write
 * to a mask must be followed by a new record.
 */
#include "model/Shape.h"

#include "io/EngineImageDescriptor.h"
#include "io/TwSourceImage.h"
#include "model/BlendOpts.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"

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
    // Made last, from the image with its final colour table.
    descriptor_ = new LmPlacedImage(engineImageDescriptor(*image_));
}

void PixelState::release()
{
    delete descriptor_;
    descriptor_ = nullptr;
    delete image_;
    image_ = nullptr;
}

namespace {

// The working-image pixels an indexed mask covers: its rectangle moved by its offset.
QRect maskArea(const QImage& mask)
{
    return {mask.offset(), mask.size()};
}

} // namespace

bool PixelState::differs(const QImage& statusImage) const
{
    // Without a usable snapshot the answer is "changed", so that the caller does not rely on old
    // statuses.
    if (!valid_ || !image_ || statusImage.depth() != 8)
        return true;
    const QRect area = maskArea(*image_);
    if (!statusImage.rect().contains(area))
        return true;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* mask = image_->constScanLine(y);
        const uchar* status = statusImage.constScanLine(area.top() + y) + area.left();
        // Branch-free over the row, so that the usual case (no change) runs at memory speed.
        uchar changed = 0;
        // A pixel holding 2 matches status 0x12, whose low four bits are 2, but not 0x11. A mask
        // pixel of 0 lies outside the shape and never counts.
        for (int x = 0; x < area.width(); ++x)
            changed |= uchar(mask[x] != 0) & uchar((status[x] & 0x0f) != mask[x]);
        if (changed)
            return true;
    }
    return false;
}

bool PixelState::blendOptsDiffer(const BlendOpts& opts) const
{
    return !blendOpts_.isValid() || blendOpts_ != opts.toVariant();
}

void PixelState::capture(GmModel& model, GmRegion& region)
{
    PixelState& state = *region.shape()->pixelState();
    state.valid_ = true;
    const QImage* statuses = model.statusImage();
    if (state.image_ && statuses && statuses->depth() == 8) {
        const QPoint offset = state.image_->offset();
        // Clipped to the status image, as the mask may stem from a working image of another size;
        // an empty overlap runs no rows.
        const QRect area = maskArea(*state.image_) & statuses->rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // The row pointer is shifted back so that both rows are indexed by the working-image
            // x: with an offset of 40, mask[40] is the first pixel of the mask's row.
            uchar* mask = state.image_->scanLine(y - offset.y()) - offset.x();
            const uchar* status = statuses->constScanLine(y);
            for (int x = area.left(); x <= area.right(); ++x)
                mask[x] = mask[x] != 0 ? status[x] & 0x0f : 0;
        }
        state.refreshDescriptor();
    }
    state.blendOpts_ = region.blending().bos_.toVariant();
    // Without this, the classes just changed in an overlap would make the neighbouring patches
    // look out of date. It runs after the region's own mask has been filled, because that mask is
    // the source.
    for (GmRegion* other : model.regions()) {
        if (other != &region)
            copyOverlap(*other->shape()->pixelState(), state);
    }
}

void PixelState::copyOverlap(PixelState& target, const PixelState& source)
{
    if (!target.image_ || !source.image_ || &target == &source)
        return;
    const QRect area = maskArea(*target.image_) & maskArea(*source.image_);
    if (area.isEmpty())
        return;
    const QPoint to = target.image_->offset();
    const QPoint from = source.image_->offset();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Each row is entered at the overlap's left edge in its own coordinates. With offsets of
        // 10 for the target and 30 for the source, and the overlap starting at 30, that is column
        // 20 of the target and column 0 of the source.
        uchar* targetRow = target.image_->scanLine(y - to.y()) + (area.left() - to.x());
        const uchar* sourceRow = source.image_->constScanLine(y - from.y()) + (area.left() - from.x());
        for (int x = 0; x < area.width(); ++x) {
            const uchar to = targetRow[x];
            const uchar from = sourceRow[x];
            targetRow[x] = to != 0 && from != 0 ? from : to; // a select, so that the loop vectorises
        }
    }
    target.refreshDescriptor();
}

void PixelState::refreshDescriptor()
{
    // Writing to an image whose pixels another QImage shares copies them first; the engine
    // record must follow the pixels the snapshot now owns.
    if (descriptor_)
        *descriptor_ = engineImageDescriptor(*image_);
}

// The snapshot object exists from the start and is replaced, never removed, so pixelState() can be
// dereferenced without a check; only its image may be null.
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
    // Zero keeps the previous radius. Rasterising passes 0.0, so building a mask does not disturb
    // the handles' hit areas.
    if (handleSize * 0.5 > 0)
        handleRadius_ = handleSize * 0.5;
}

void Shape::announceDirty(const QRectF& area, GmModel::DirtyHint hint)
{
    emit GmModel::instance()->rectDirty(ImageRectF(area), hint, GmModel::PatchPreviewCurrent);
}

QImage* Shape::rasterise(const QPen& pen, const QBrush& brush)
{
    GmModel* model = GmModel::instance();
    TwSourceImage* source = model->sourceImage();
    if (!source)
        return nullptr;
    source->refreshDisplay();
    // The working image is needed only for its size here, and is built only when there is none
    // yet.
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(model->resolution());
    const QRect working = source->workspaceImage().rect();

    // The raster rectangle has one pixel of margin. Its edges are limited to one pixel beyond
    // the working image before they are made integers, so that a shape read from a damaged or
    // foreign project (huge or non-finite coordinates) cannot overflow them.
    const QRectF bounds = GmModel::toWorkspaceRect(ImageRectF(boundingRect()));
    const auto edge = [](double value, int limit) {
        return qRound(std::clamp(value, -1.0, double(limit) + 1));
    };
    const double left = std::floor(bounds.x() - 1);
    const double top = std::floor(bounds.y() - 1);
    const double right = std::ceil(bounds.x() + bounds.width() + 1);
    const double bottom = std::ceil(bounds.y() + bounds.height() + 1);
    // Must come before edge(): std::clamp passes a NaN through, and rounding that to an integer is
    // undefined.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return nullptr;
    // QRect includes both corner points, hence the (1, 1) taken off. Bounds from 10 to 20 widen to
    // 9 and 21 and give pixels 9 to 20, twelve in all.
    QRect raster = QRect(QPoint(edge(left, working.width()), edge(top, working.height())),
                         QPoint(edge(right, working.width()), edge(bottom, working.height())) - QPoint(1, 1));
    raster &= working;
    if (raster.isEmpty())
        return nullptr;

    QBitmap bitmap(raster.size());
    bitmap.clear();
    {
        QPainter painter(&bitmap);
        // The painter applies the scale first and the translation second. At resolution 2, with
        // the raster starting at 25, image x 60 becomes 30 and lands in column 5.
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
        // The bitmap was cleared to 0, so a single 1 proves that the shape hit a pixel. The offset
        // must be set before the copy, which carries it to the caller.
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
    // The new snapshot is invalid, so differs() reports a change until the next capture. The
    // caller now has to delete the old one.
    pixelState_ = new PixelState;
    return taken;
}
