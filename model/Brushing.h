#ifndef TW_MODEL_BRUSHING_H
#define TW_MODEL_BRUSHING_H

#include "model/Shape.h"

#include <QBitmap>
#include <QColor>
#include <QPainterPath>
#include <QVariant>

// One painted brush stroke: a one-bit mask at the working resolution (1 where the brush
// covered a pixel), the stroke's centre line in image pixels, the working-image rectangle
// that holds painted pixels, and the colour it is shown in. The shape behind a stroke of the
// mask brushes (held by a GmBrushing) and behind a brushed patch.
class Brushing : public QBitmap, public Shape {
public:
    // A mask of the working image's size (built first when missing), every bit 0.
    explicit Brushing(const QColor& colour);
    // A stroke from its project form (toVariant). A stored mask is kept only when it has the
    // size of the current working image; any other (another divisor, a damaged file) gives an
    // empty stroke at the working size. The painted area is held to the mask; wrongly typed
    // entries read as empty.
    explicit Brushing(const QVariant& stored);
    // The same mask, path, area and colour, but no engine edges and an empty snapshot of its
    // own (the brushed-patch tool copies its finished stroke into the new patch).
    Brushing(const Brushing& other);
    Brushing& operator=(const Brushing&) = delete;
    // Asks for a repaint of the area it covered.
    ~Brushing() override;

    // The project form: {"Bitmap", "path_", "boundingReducedRect_", "color_"}.
    QVariant toVariant() const;

    // --- Painting (image points; the dab is BrushingTool's size, pressure included) ---
    // Starts the stroke with one dab at `point`; the painted area becomes that dab's.
    void beginAt(const ImagePointF& point);
    // Paints from the last painted point to `point`.
    void lineTo(const ImagePointF& point);
    // Moves the end of the pending straight line (Shift held) without painting; the line is
    // only drawn until lineTo paints it.
    void previewLineTo(const ImagePointF& point);
    // Erases the whole mask; the path and the last point stay.
    void clear();

    // Image pixels: the painted area converted from working-image pixels.
    QRectF boundingRect() const override;
    // The working pixel under the point (coordinates rounded to nearest) is painted.
    bool contains(const QPointF& point) const override;
    void draw(QPainter* painter, const QRectF& exposed, int style, double handleSize) override;
    // The painted area grown by one pixel on every side and clipped to the mask, as an indexed
    // image (1 painted, 0 not) positioned by its offset; never null. Pen and brush are unused.
    QImage* rasterise(const QPen& pen, const QBrush& brush) override;
    // The edges, then the painted area becomes their bounds.
    void setEdges(const LmSession* session) override;
    ShapeHandle handleAt(const QPointF& point) override;
    // A stroke has no handles to drag.
    void beginHandle(ShapeHandle&, const QPointF&) override {}
    void dragHandle(ShapeHandle&, const QPointF&) override {}
    bool finishHandle(ShapeHandle&, const QPointF&) override { return false; }

    const QPainterPath& path() const { return path_; }
    // Working-image pixels, whole numbers; the null rectangle when nothing is painted.
    QRectF boundingReducedRect() const { return boundingReducedRect_; }
    // For a creator that paints the mask itself (the colour workspace) before handing the
    // stroke to a command.
    void setBoundingReducedRect(const QRectF& rect) { boundingReducedRect_ = rect; }
    QColor colour() const { return color_; }

private:
    // The brush square around a working point, clipped to the mask and snapped outward to
    // whole pixels; null when it misses the mask.
    QRectF dabRect(const QPointF& workspacePoint) const;
    // Paints a dot or a line with the brush into the mask.
    void paint(const QPointF& from, const QPointF& to);

    QPainterPath path_;
    QRectF boundingReducedRect_;
    QPointF lastPoint_;
    QPointF lineEnd_;
    QColor color_;
};

Q_DECLARE_METATYPE(QPainterPath)

#endif
