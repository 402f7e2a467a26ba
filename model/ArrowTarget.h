#ifndef TW_MODEL_ARROWTARGET_H
#define TW_MODEL_ARROWTARGET_H

#include <QColor>
#include <QObject>
#include <QVariant>

class ForcedEdge;
class GmRegion;
class Shape;

// What the select tool can pick, activate and reshape: patches (GmRegion and its
// subclasses) and forced edges. Both also declare `endInEngine`, reached through asRegion
// or asForcedEdge.
class ArrowTarget : public QObject {
public:
    ~ArrowTarget() override = default;

    // The target's geometry, embedded in it.
    virtual Shape* shape() = 0;
    virtual GmRegion* asRegion() = 0;
    virtual ForcedEdge* asForcedEdge() = 0;
    virtual bool isBrushRegion() const { return false; }
    virtual bool isForcedEdge() const { return false; }
    // Makes this the document's active patch or forced edge (clearing the other kind).
    virtual void activate() = 0;
    // The user reshaped the target with its handles; it brings the engine up to date.
    virtual void shapeEdited() = 0;
    // The pen colour the canvas draws the target with: the "Active Patch or Forced Edge"
    // preference while active, else "Patch or Forced Edge"; read at every call.
    virtual QColor outlineColour();
    virtual bool isActive() const = 0;
    // Starts the target's engine work (a patch's sub-session, a forced edge's marks).
    virtual void beginInEngine() = 0;
    // The project form, with the integer key "type".
    virtual QVariant toVariant() const = 0;

    // Builds a target from its project form by its "type" (a form without one is a rectangle
    // patch's): a rectangle (0), polygon (1) or brushed (2) patch or a forced edge (3) the
    // caller owns, or null for a form that is no map or a type that is no number or none of
    // these (the caller skips it).
    static ArrowTarget* fromVariant(const QVariant& stored);
};

#endif
