#ifndef TW_MODEL_SHAPE_H
#define TW_MODEL_SHAPE_H

#include "engine/api/LmEngine.h"
#include "model/EdgePolylines.h"
#include "model/GmModel.h"
#include "model/ShapeHandle.h"

#include <QPointF>
#include <QRectF>
#include <QVariant>

class BlendOpts;
class GmRegion;
class QBrush;
class QImage;
class QPainter;
class QPen;
class Shape;

// The style argument of Shape::draw.
enum ShapeDrawStyle {
    ShapeCreating = 1, // the shape a tool is drawing now
    ShapeMask = 2,     // rasterising
    ShapePlain = 3,    // every other patch or forced edge on the canvas
    ShapeEdges = 4,    // a patch shown with the engine edges inside it
    ShapeHandles = 5,  // the active shape under the select tool
};

// A snapshot of the mask statuses under a shape, which is also the shape's mask at the
// working resolution: an indexed image positioned by its offset in working-image pixels
// (index 0 outside the shape, 1 inside until statuses are captured, then their class) with
// the engine record the commands pass for it.
class PixelState {
public:
    PixelState() = default;
    virtual ~PixelState();
    PixelState(const PixelState&) = delete;
    PixelState& operator=(const PixelState&) = delete;

    // The image becomes the shape's raster for the pen and brush (with at least nine
    // colours) and gets its engine record; both stay null when the shape covers no pixel.
    // Callers build the mask once, while it is null.
    void init(Shape& shape, const QPen& pen, const QBrush& brush);
    // Drops the image and its record; `valid` and the blending options stay.
    void release();
    // The snapshot is to be taken again; the image stays.
    void clear() { valid_ = false; }

    // Whether the statuses under the shape have changed since they were captured: true when
    // none were captured, or when a pixel inside the shape now holds another status class (the
    // low four bits; the forced-edge and protection bits do not count). A mask that does not
    // lie wholly inside `statusImage` (left from another working image) is never current;
    // nothing outside either image is read.
    bool differs(const QImage& statusImage) const;
    // Whether the patch's blending options differ from those of the last capture (always true
    // before the first).
    bool blendOptsDiffer(const BlendOpts& opts) const;
    // After a cut-out preview of `region`: its snapshot records the status classes under it
    // and its blending options, and the snapshots of the model's other patches take the new
    // classes where they overlap it.
    static void capture(GmModel& model, GmRegion& region);
    // Where both masks are inside their shapes, the target takes the source's indexes; its
    // validity and blending options stay.
    static void copyOverlap(PixelState& target, const PixelState& source);

    QImage* image() const { return image_; }
    const LmPlacedImage* descriptor() const { return descriptor_; }
    bool isValid() const { return valid_; }
    const QVariant& blendOpts() const { return blendOpts_; }

private:
    void refreshDescriptor();

    QImage* image_ = nullptr;
    LmPlacedImage* descriptor_ = nullptr;
    bool valid_ = false;
    QVariant blendOpts_;
};

// The base of the shapes drawn over the image (polygons, rectangles, brush strokes): bounds,
// containment, drawing, rasterising into a working-resolution mask, the engine's edges inside
// the shape, the handle protocol of the select tool, and the owned status snapshot. Geometry
// is in source-image pixels. GUI thread only.
class Shape {
public:
    Shape();
    virtual ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Image pixels.
    virtual QRectF boundingRect() const = 0;
    virtual bool contains(const QPointF& point) const = 0;
    // Draws with the painter's pen and brush in `style` (ShapeDrawStyle); a positive
    // `handleSize` (image pixels) sets handleRadius to its half.
    virtual void draw(QPainter* painter, const QRectF& exposed, int style, double handleSize) = 0;
    // The shape's mask at the working resolution, positioned by its offset, owned by the
    // caller; null when it covers no working-image pixel. By default drawn in the Mask style
    // with one pixel of margin and clipped to the working image.
    virtual QImage* rasterise(const QPen& pen, const QBrush& brush);
    // Rebuilds `edges` from the engine's outlines of `session` (or none).
    virtual void setEdges(const LmSession* session);
    virtual ShapeHandle handleAt(const QPointF& point) = 0;
    virtual void beginHandle(ShapeHandle& handle, const QPointF& point) = 0;
    virtual void dragHandle(ShapeHandle& handle, const QPointF& point) = 0;
    virtual bool finishHandle(ShapeHandle& handle, const QPointF& point) = 0;

    // Releases the snapshot's mask and record.
    void dropPixelState();
    PixelState* pixelState() const { return pixelState_; }
    // Hands the snapshot to the caller (a command that still needs its mask) and puts a new,
    // empty one in its place.
    PixelState* takePixelState();

    const EdgePolylines& edges() const { return edges_; }
    double handleRadius() const { return handleRadius_; }

protected:
    void takeHandleSize(double handleSize);
    // Asks for a repaint of an image area the shape changed.
    static void announceDirty(const QRectF& area, GmModel::DirtyHint hint);

    bool modified_ = false;
    EdgePolylines edges_;

private:
    PixelState* pixelState_;
    double handleRadius_ = 0;
};

#endif
