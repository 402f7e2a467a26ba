#ifndef TW_MODEL_GMREGION_H
#define TW_MODEL_GMREGION_H

#include "model/ArrowTarget.h"
#include "model/BlendOpts.h"
#include "model/SegmentationStuff.h"

class GmBrushing;
class PixelState;

// A patch: an area of the image with its own engine sub-session, analysis settings,
// blending options and, when wanted, protection of the statuses under it. The base of the
// rectangle, polygon and brushed patches, which supply the shape. The model owns the
// patches and ends their sub-sessions before it deletes them; the destructor releases the
// members only (it neither ends the sub-session nor cancels commands).
//
// Project form (toVariant of the base): {"smeg_": the analysis state, "blendage_": the
// blending options, "isProtected_": bool}; each kind of patch puts it under "GmRegion" in
// its own map with its "type" and its shape.
class GmRegion : public ArrowTarget {
    Q_OBJECT
public:
    GmRegion* asRegion() override { return this; }
    ForcedEdge* asForcedEdge() override { return nullptr; }
    // Makes this the active patch (permanently) and clears the active forced edge.
    void activate() override;
    // After the user moved a handle: the running analysis is cancelled, the patch leaves the
    // engine (keeping its flags), becomes active and enters the engine again with its new
    // mask.
    void shapeEdited() override;
    // This is the document's active patch.
    bool isActive() const override;
    // Enters the engine when a session opens: the sub-session, then (own analysis) the
    // analysis, then (protected) the protection, which run in this order.
    void beginInEngine() override;
    QVariant toVariant() const override;
    // Leaves the engine: the outlines go, the engine loses this patch's protection while the
    // flag stays for the next beginInEngine, and the sub-session is ended. With
    // `deleteAfterwards` the end-session command deletes that target when it is done; without,
    // the command takes over the shape's snapshot, whose mask the sub-session was begun with.
    virtual void endInEngine(ArrowTarget* deleteAfterwards);
    // Whether the patch offers a cut-out preview; previewCutout asks for one
    // (GmModel::patchPreviewRequested) when it does.
    virtual bool canPreviewCutout() const { return false; }
    void previewCutout();
    // Joining patches is not offered: always null.
    virtual GmRegion* joinWith(GmRegion* other);

    // A patch the user has just finished enters the engine with its sub-session (over the
    // stroke it was brushed with, which the command then owns, or over its mask) and, when it
    // is listed, becomes active. It has no analysis and no protection yet.
    void beginWithBrushing(GmBrushing* brushing);
    // Sets the flag (also to the value it has), protects in the engine or rebuilds every
    // patch's protection, and announces it.
    void setProtected(bool on);
    // Marks the statuses under the patch as protected in the engine.
    void submitProtect();

    // The patch's mask at the working resolution (the shape's status snapshot image, made on
    // first use: no pen, a solid brush of index 1, clipped to the working image), and its
    // engine record; null when the shape covers no working-image pixel.
    QImage* maskImage();
    const LmPlacedImage* engineShape();
    // The engine's outlines inside the patch (its sub-session), then a repaint of its bounds.
    void setEngineEdges(const LmSession* subSession);

    SegmentationStuff& segmentation() { return segmentation_; }
    const SegmentationStuff& segmentation() const { return segmentation_; }
    BlendingStuff& blending() { return blending_; }
    const BlendingStuff& blending() const { return blending_; }
    bool isProtected() const { return isProtected_; }

protected:
    // A new patch: its analysis state takes the options last applied to the whole image;
    // default blending options; not protected.
    GmRegion();
    // From the base project form; missing entries give the defaults, not protected.
    explicit GmRegion(const QVariant& stored);

private:
    PixelState& maskState();

    SegmentationStuff segmentation_;
    BlendingStuff blending_;
    bool isProtected_ = false;
};

#endif
