#ifndef TW_MODEL_ARROWTARGET_H
#define TW_MODEL_ARROWTARGET_H

#include <QColor>
#include <QObject>
#include <QVariant>

#include <functional>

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

    // Builds a target from its project form, by the maker registered for its "type" (a form
    // without one is a rectangle patch's): a patch or a forced edge the caller owns, or null
    // for a form that is no map, a type that is no number or has no maker, or a form its
    // maker refuses (the caller skips it).
    static ArrowTarget* fromVariant(const QVariant& stored);
    // Makes a target of one "type" from its project form, or null when it cannot.
    using Maker = std::function<ArrowTarget*(const QVariantMap& stored)>;
    // Registers the maker of a "type" (replacing an earlier one). The rectangle (0), polygon
    // (1) and brushed (2) patches and the forced edges (3) are known from the start.
    static void registerType(int type, Maker maker);
};

#endif
