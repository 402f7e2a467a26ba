#ifndef TW_MODEL_GMREGION_H
#define TW_MODEL_GMREGION_H

#include "model/ArrowTarget.h"
#include "model/BlendOpts.h"
#include "model/SegmentationStuff.h"

class PixelState;

// A patch: an area of the image with its own engine sub-session, analysis settings,
// blending options and, when wanted, protection of the statuses under it. The base of the
// rectangle, polygon and brushed patches, which supply the shape. The model owns the
// patches and ends their sub-sessions before it deletes them.
class GmRegion : public ArrowTarget {
    Q_OBJECT
public:
    GmRegion* asRegion() override { return this; }
    ForcedEdge* asForcedEdge() override { return nullptr; }
    // This is the document's active patch.
    bool isActive() const override;

    // The patch's mask at the working resolution (the shape's status snapshot image, made on
    // first use: no pen, a solid brush of index 1), and its engine record; null when the shape
    // covers no working-image pixel.
    QImage* maskImage();
    const LmPlacedImage* engineShape();
    // The engine's outlines inside the patch (its sub-session), then a repaint of its bounds.
    void setEngineEdges(const LmSession* subSession);

    SegmentationStuff& segmentation() { return segmentation_; }
    BlendingStuff& blending() { return blending_; }
    bool isProtected() const { return isProtected_; }

protected:
    GmRegion();

private:
    PixelState& maskState();

    SegmentationStuff segmentation_;
    BlendingStuff blending_;
    bool isProtected_ = false;
};

#endif
