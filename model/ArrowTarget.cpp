/*
 * Chooses the canvas colour of a patch or forced edge from the preferences, and rebuilds such a
 * target from its project form by dispatching on an integer type. The new object has no parent, so
 * the caller must take ownership.
 */
#include "model/ArrowTarget.h"

#include "model/BrushRegion.h"
#include "model/ForcedEdge.h"
#include "model/GmColor.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "model/TwAppPrefs.h"

namespace {

const QString kTypeKey = QStringLiteral("type");

} // namespace

QColor ArrowTarget::outlineColour()
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    // Without preferences the result is an invalid QColor.
    if (!prefs)
        return {};
    return prefs->color(isActive() ? TwAppPrefs::ActivePatchOrForcedEdge : TwAppPrefs::PatchOrForcedEdge)->current;
}

ArrowTarget* ArrowTarget::fromVariant(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = stored.toMap();
    // Forms written before there was more than one kind of patch have no "type": rectangle
    // patches.
    bool isNumber = true;
    // toInt also returns 0 on failure, which would pass for a rectangle patch; `isNumber` tells
    // the two apart.
    const int type = map.contains(kTypeKey) ? map.value(kTypeKey).toInt(&isNumber) : 0;
    if (!isNumber)
        return nullptr;
    switch (type) {
    case RectRegion::kType:
        return new RectRegion(map);
    case PolyRegion::kType:
        return new PolyRegion(map);
    case BrushRegion::kType:
        return new BrushRegion(map);
    case ForcedEdge::kType:
        return new ForcedEdge(map);
    default:
        return nullptr;
    }
}
