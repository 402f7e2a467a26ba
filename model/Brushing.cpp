/*
 * Keeps a brush stroke as a one-bit mask of the working image's size, beside its path in image
 * coordinates and the rectangle of mask pixels it touches. beginAt starts the stroke, lineTo
 * paints further segments, and previewLineTo moves a provisional end that draw shows without
 * changing the mask. Points are converted from image to workspace coordinates for painting, and
 * the touched rectangles are converted back to announce what needs repainting. Once the engine's
 * edges are set, their bounds replace the touched rectangle.
 */
#include "model/Brushing.h"

#include "io/SessionLog.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/ShapeGeometry.h"
#include "model/BrushSettings.h"

#include <QPainter>
#include <QVariantMap>

#include <cmath>

namespace {

const QString bitmapKey = QStringLiteral("Bitmap");
const QString pathKey = QStringLiteral("path_");
const QString boundsKey = QStringLiteral("boundingReducedRect_");
const QString colourKey = QStringLiteral("color_");

// Painted positions sit a quarter pixel up and left, so that a dab centred on a pixel's
// centre covers the pixels around it evenly on the raster painter.
const QPointF paintShift(0.25, 0.25);

// The QPainterPath travels in the project file's QVariant tree under this type name.
void registerPathType()
{
    // The static runs the registration once; it has to happen before a path is read from or
    // written to a variant.
    static const int id = qRegisterMetaType<QPainterPath>("QPainterPath");
    Q_UNUSED(id);
}

int brushSize()
{
    return BrushSettings::current().brushSize();
}

template <class T>
T readEntry(const QVariantMap& map, const QString& key)
{
    const QVariant entry = map.value(key);
    if (entry.metaType() == QMetaType::fromType<T>())
        return entry.value<T>();
    // Accepts a related type too, such as a QRect where a QRectF is wanted; otherwise a default
    // value results.
    if (entry.canConvert<T>())
        return entry.value<T>();
    return T();
}

// A rectangle of whole pixels inside `bounds`; the null rectangle for anything that is not a
// finite rectangle meeting it.
QRectF clampedTo(const QRectF& rect, const QRectF& bounds)
{
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return {};
    const QRectF inside = rect.normalized() & bounds;
    if (!hasArea(inside))
        return {};
    // Rounds outwards: edges at 2.3 and 7.6 become 2 and 8, a width of 6. As `bounds` has
    // whole-pixel edges, the rounding cannot cross them.
    const double left = std::floor(inside.left());
    const double top = std::floor(inside.top());
    return QRectF(left, top, std::ceil(inside.right()) - left, std::ceil(inside.bottom()) - top);
}

QSize workingImageSize()
{
    GmModel* model = GmModel::instance();
    TwSourceImage* source = model->sourceImage();
    // With no image open the size is invalid and makes a null bitmap, which paint() checks for.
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
    // A new QBitmap has undefined pixels. The qualified call clears them without going through
    // this class's clear().
    QBitmap::clear();
}

Brushing::Brushing(const QVariant& stored)
{
    registerPathType();
    const QVariantMap map = stored.toMap();
    const QSize working = workingImageSize();
    const QBitmap mask = readEntry<QBitmap>(map, bitmapKey);
    if (!mask.isNull() && mask.size() == working) {
        QBitmap::operator=(mask);
        // The stored rectangle is clamped because later code copies and announces areas by it.
        boundingReducedRect_ = clampedTo(readEntry<QRectF>(map, boundsKey), QRectF(rect()));
    } else {
        // A mask of another size would be read and handed to the engine beyond the working
        // image; the stroke is dropped instead.
        if (map.contains(bitmapKey))
            sessionLogLine(QStringLiteral("A stored brush stroke of %1 x %2 pixels does not fit the %3 x %4 "
                                          "working image and was left empty")
                               .arg(mask.width())
                               .arg(mask.height())
                               .arg(working.width())
                               .arg(working.height()));
        QBitmap::operator=(QBitmap(working));
        QBitmap::clear();
    }
    // The path and colour are restored even when the mask was dropped.
    path_ = readEntry<QPainterPath>(map, pathKey);
    color_ = readEntry<QColor>(map, colourKey);
}

Brushing::Brushing(const Brushing& other)
    : QBitmap(other)
    , Shape()
    , path_(other.path_)
    , boundingReducedRect_(other.boundingReducedRect_)
    , lastPoint_(other.lastPoint_)
    , lineEnd_(other.lineEnd_)
    , color_(other.color_)
{
    // Shape is default-constructed rather than copied, so the state worth keeping is carried over
    // by hand; the engine's edges are not.
    modified_ = other.modified_;
    takeHandleSize(2 * other.handleRadius());
}

Brushing::~Brushing()
{
    // Lets the canvas repaint where the stroke was; a stroke that touched nothing announces
    // nothing.
    if (hasArea(boundingReducedRect_))
        announceDirty(boundingRect(), GmModel::DirtyExact);
}

QVariant Brushing::toVariant() const
{
    registerPathType();
    QVariantMap map;
    // The cast stores a plain QBitmap, the type that the reading constructor asks for.
    map.insert(bitmapKey, QVariant::fromValue(static_cast<const QBitmap&>(*this)));
    map.insert(pathKey, QVariant::fromValue(path_));
    map.insert(boundsKey, boundingReducedRect_);
    map.insert(colourKey, color_);
    return map;
}

// The mask pixels a dab can touch, rounded outwards, or null outside the mask. Size 10 at (20.3,
// 20) spans 15.3 to 25.3 across, so the result starts at 15 and is 11 wide and 10 high.
QRectF Brushing::dabRect(const QPointF& workspacePoint) const
{
    const double s = brushSize();
    const QRectF square(workspacePoint.x() - s * 0.5, workspacePoint.y() - s * 0.5, s, s);
    const QRectF inside = square & QRectF(rect());
    if (!hasArea(inside))
        return {};
    const double left = std::floor(inside.left());
    const double top = std::floor(inside.top());
    return QRectF(left, top, std::ceil(inside.right()) - left, std::ceil(inside.bottom()) - top);
}

void Brushing::paint(const QPointF& from, const QPointF& to)
{
    if (isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The size is read at each call, so a change during a stroke applies from the next segment.
    painter.setPen(QPen(Qt::color1, brushSize(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A click without movement is a point, which the round cap widens into a disc of the brush's
    // size.
    if (from == to)
        painter.drawPoint(from - paintShift);
    else
        painter.drawLine(from - paintShift, to - paintShift);
}

// Replaces the path and the touched rectangle but leaves existing mask pixels alone, so a stroke
// that is to be reused needs clear() first.
void Brushing::beginAt(const ImagePointF& point)
{
    path_ = QPainterPath(point);
    const QPointF w = GmModel::toWorkspacePoint(point);
    lastPoint_ = lineEnd_ = w;
    paint(w, w);
    boundingReducedRect_ = dabRect(w);
    if (!boundingReducedRect_.isNull())
        announceDirty(boundingRect(), GmModel::DirtyExact);
}

void Brushing::lineTo(const ImagePointF& point)
{
    path_.lineTo(point);
    const QPointF w = GmModel::toWorkspacePoint(point);
    paint(lastPoint_, w);
    // With both ends inside the mask, the rectangle around the two end dabs also covers the line
    // between them.
    const QRectF segment = dabRect(lastPoint_).united(dabRect(w));
    if (hasArea(segment)) {
        announceDirty(GmModel::toImageRect(segment), GmModel::DirtyExact);
        boundingReducedRect_ = boundingReducedRect_.united(segment);
    }
    // Making the two points equal ends the preview: draw() shows a provisional line only while
    // they differ.
    lastPoint_ = lineEnd_ = w;
}

void Brushing::previewLineTo(const ImagePointF& point)
{
    const QPointF oldEnd = lineEnd_;
    lineEnd_ = GmModel::toWorkspacePoint(point);
    const QRectF start = dabRect(lastPoint_);
    const QRectF newArea = start.united(dabRect(lineEnd_));
    // The old preview's area is announced as well, or its line would stay on the canvas when the
    // end moves away. `lastPoint_` stays put, so successive previews start from the last painted
    // point.
    const QRectF oldArea = start.united(dabRect(oldEnd));
    announceDirty(GmModel::toImageRect(newArea.united(oldArea)), GmModel::DirtyExact);
}

void Brushing::clear()
{
    QBitmap::clear();
    if (hasArea(boundingReducedRect_)) {
        // Announced before the reset, because boundingRect() is computed from the rectangle being
        // reset.
        announceDirty(boundingRect(), GmModel::DirtyExact);
        boundingReducedRect_ = QRectF();
    }
}

QRectF Brushing::boundingRect() const
{
    return GmModel::toImageRect(boundingReducedRect_);
}

bool Brushing::contains(const QPointF& point) const
{
    const QPointF workspace = GmModel::toWorkspacePoint(ImagePointF(point));
    // Far away, or not a point at all: no rounding of huge values or NaN, which every
    // comparison of QRectF::contains lets through.
    if (!std::isfinite(workspace.x()) || !std::isfinite(workspace.y()) ||
        !QRectF(-1, -1, width() + 2, height() + 2).contains(workspace))
        return false;
    // Rounding explains the one-pixel margin above: x = -0.4 rounds to column 0 and may hit, while
    // -0.6 rounds to -1 and is rejected next.
    const QPoint pixel(qRound(workspace.x()), qRound(workspace.y()));
    if (!rect().contains(pixel))
        return false;
    // Copies a single pixel rather than converting the whole mask to an image; index 1 is a
    // painted pixel.
    return copy(pixel.x(), pixel.y(), 1, 1).toImage().pixelIndex(0, 0) == 1;
}

void Brushing::draw(QPainter* painter, const QRectF& exposed, int style, double handleSize)
{
    // Taken before the early returns, so handleAt() works with the latest handle size even when
    // nothing is drawn.
    takeHandleSize(handleSize);
    if (style < ShapeCreating || style > ShapeHandles)
        return;
    const QRectF visible = exposed & boundingRect();
    if (visible.width() <= 0 || visible.height() <= 0)
        return;
    // A fully transparent stroke colour leaves the caller's pen in use. An opaque one takes on
    // that pen's alpha, say 128, while a partly transparent one keeps its own.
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
    // Copies just the visible mask pixels, rounded outwards. At r = 4, a visible span of 10 to 25
    // runs from column 2 to 7, so 5 columns are copied.
    const int left = int(std::floor(visible.x() / r));
    const int top = int(std::floor(visible.y() / r));
    const int right = int(std::ceil((visible.x() + visible.width()) / r));
    const int bottom = int(std::ceil((visible.y() + visible.height()) / r));
    QImage part = copy(left, top, right - left, bottom - top).toImage().convertToFormat(QImage::Format_Mono);
    // Unpainted pixels become transparent and painted ones take the pen's colour.
    part.setColorTable({qRgba(0, 0, 0, 0), painter->pen().color().rgba()});
    painter->drawImage(QPointF(left, top), part);
    if (std::abs(lineEnd_.x() - lastPoint_.x()) >= 1e-11 || std::abs(lineEnd_.y() - lastPoint_.y()) >= 1e-11) {
        // This pen is not cosmetic, so it grows with the scale: size 10 at r = 4 covers 40 image
        // pixels, as the painted segment will.
        painter->setPen(QPen(color_, brushSize(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawLine(lastPoint_, lineEnd_);
    }
    painter->setWorldTransform(saved);
}

// The pen and brush are ignored, since the mask already holds the pixels. The caller must take
// ownership of the returned image.
QImage* Brushing::rasterise(const QPen&, const QBrush&)
{
    const QRectF b = boundingReducedRect_;
    // One pixel of margin on each side: a span from 5 to 9 becomes 4 to 10, 6 pixels wide.
    const QRectF grown(std::floor(b.x()) - 1, std::floor(b.y()) - 1,
                       std::ceil(b.x() + b.width()) - std::floor(b.x()) + 2,
                       std::ceil(b.y() + b.height()) - std::floor(b.y()) + 2);
    // Clipped before the conversion to whole pixels, so that no value can overflow, and to the
    // working image as well as the mask: the engine reads the mask there.
    const QRectF limits = QRectF(rect()) & QRectF(QPointF(0, 0), QSizeF(workingImageSize()));
    const QRect area = (grown & limits).toRect();
    if (area.isEmpty())
        return new QImage; // no image open: nothing to copy (an empty area would copy it all)
    QImage mask = copy(area).toImage().convertToFormat(QImage::Format_Indexed8);
    // The offset records where the cropped image sits in the working image.
    mask.setOffset(area.topLeft());
    return new QImage(mask);
}

void Brushing::setEdges(const LmSession* session)
{
    // The base call goes first, because the bounds are then read from the edges it sets.
    Shape::setEdges(session);
    boundingReducedRect_ = GmModel::toWorkspaceRect(ImageRectF(edges().bounds));
}

ShapeHandle Brushing::handleAt(const QPointF& point)
{
    ShapeHandle none;
    none.cursor = Qt::BlankCursor;
    const double t = handleRadius();
    // Grown by the handle radius so that a point just outside the stroke can still catch an edge.
    const QRectF grown = boundingRect().adjusted(-t, -t, t, t);
    if (!grown.contains(point))
        return none;
    // Edges are tried before the interior, so a point near an edge inside the stroke picks the
    // edge.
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
