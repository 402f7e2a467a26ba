#ifndef TW_MODEL_FORCEDEDGE_H
#define TW_MODEL_FORCEDEDGE_H

#include "engine/api/LmEngine.h"
#include "model/ArrowTarget.h"
#include "model/Polygon.h"

#include <vector>

class QImage;

// A forced edge: an open polyline drawn over the image where object and background have too
// little contrast. Its pixels carry the forced-edge status bit, so Local brushes do not flood
// across it, and the cut-out feathers the mask across it. Owned by the model.
//
// The engine keeps the marks of all edges in one bit, which cannot be taken back edge by
// edge: when an edge goes or changes shape, every mark is cleared and the remaining edges are
// marked again (reapplyAll).
//
// Project form: {"type": 3, "poly_": the polyline's form, "width_": int}.
class ForcedEdge : public ArrowTarget {
public:
    // The "type" of its project form.
    static constexpr int kType = 3;
    // The widths a stored edge may have; others are held to this range.
    static constexpr int kMaxStoredWidth = 16;

    // A new edge of one vertex, as the forced-edge tool starts it.
    ForcedEdge(const QPointF& first, int width);
    // From the project form; a width that is missing or not a number is 0, one outside
    // 0..16 is held to that range.
    explicit ForcedEdge(const QVariantMap& stored);

    Shape* shape() override { return &polygon_; }
    GmRegion* asRegion() override { return nullptr; }
    ForcedEdge* asForcedEdge() override { return this; }
    bool isForcedEdge() const override { return true; }
    // Clears the active patch, then makes this the active forced edge.
    void activate() override;
    // Only notes the edit: the marks are re-applied when the select tool is put away.
    void shapeEdited() override;
    // This is the document's active forced edge.
    bool isActive() const override;
    // Marks the edge in the engine.
    void beginInEngine() override;
    QVariant toVariant() const override;
    // Drops the cached raster; nothing is submitted.
    void endInEngine(ArrowTarget* deleteAfterwards);

    // The feather width in source-image pixels; changing it needs no re-application (only the
    // cut-out reads it).
    int width() const { return width_; }
    void setWidth(int width) { width_ = width; }
    tw::Polygon& polygon() { return polygon_; }

    // The edge's raster at the working resolution (a line one working pixel wide, owned by the
    // shape's snapshot and kept until released), or null when it covers no pixel.
    QImage* maskImage();
    void releaseMaskImage();
    // The record for the cut-out: the vertices in working-image pixels and the width, as the
    // edge is now. The array is the edge's and may change at the next call: a reader copies it.
    const LmForcedEdge* engineEdge();

    // Submits the selection that clears the forced-edge bit everywhere, then marks every edge
    // of the model again, in list order.
    static void reapplyAll();
    // reapplyAll when some edge's shape was edited since the last re-application.
    static void reapplyAllIfEdited();
    // Whether some edge's shape was edited since the last re-application.
    static bool edited() { return forcedEdgesEdited; }

private:
    static inline bool forcedEdgesEdited = false;

    tw::Polygon polygon_;
    int width_;
    std::vector<float> vertices_;
    LmForcedEdge engineRecord_{};
};

#endif
