#ifndef TW_MODEL_FORCEDEDGE_H
#define TW_MODEL_FORCEDEDGE_H

#include "engine/api/LmEngine.h"
#include "model/ArrowTarget.h"

class QImage;

// A forced edge: an open polyline drawn over the image where object and background have too
// little contrast. Its pixels carry the forced-edge status bit, so Local brushes do not flood
// across it, and the cut-out feathers the mask across it. Owned by the model.
class ForcedEdge : public ArrowTarget {
public:
    GmRegion* asRegion() override { return nullptr; }
    ForcedEdge* asForcedEdge() override { return this; }
    bool isForcedEdge() const override { return true; }
    // This is the document's active forced edge.
    bool isActive() const override;

    // The feather width in source-image pixels.
    int width() const { return width_; }

    // The edge's raster at the working resolution (a line one working pixel wide, owned by the
    // shape's snapshot and kept until released), or null when it covers no pixel.
    QImage* maskImage();
    void releaseMaskImage();
    // The record for the cut-out: the vertices in working-image pixels and the width.
    const LmForcedEdge* engineEdge();

private:
    int width_ = 3;
    // The record handed to the cut-out; the edge owns its vertex array.
    LmForcedEdge engineRecord_{};
};

#endif
