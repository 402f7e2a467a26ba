#include "model/ArrowTarget.h"

#include "model/BrushRegion.h"
#include "model/ForcedEdge.h"
#include "model/GmColor.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "model/TwAppPrefs.h"

#include <QHash>

namespace {

const QString kTypeKey = QStringLiteral("type");

// The kinds of target the model itself defines are known from the start, so that a project
// read by any program (tests and fuzzing included) rebuilds them without a start-up.
QHash<int, ArrowTarget::Maker>& makers()
{
    static QHash<int, ArrowTarget::Maker> registered{
        {RectRegion::kType, [](const QVariantMap& stored) -> ArrowTarget* { return new RectRegion(stored); }},
        {PolyRegion::kType, [](const QVariantMap& stored) -> ArrowTarget* { return new PolyRegion(stored); }},
        {BrushRegion::kType, [](const QVariantMap& stored) -> ArrowTarget* { return new BrushRegion(stored); }},
        {ForcedEdge::kType, [](const QVariantMap& stored) -> ArrowTarget* { return new ForcedEdge(stored); }},
    };
    return registered;
}

} // namespace

QColor ArrowTarget::outlineColour()
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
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
    const int type = map.contains(kTypeKey) ? map.value(kTypeKey).toInt(&isNumber) : 0;
    const auto maker = makers().constFind(type);
    if (!isNumber || maker == makers().constEnd())
        return nullptr;
    return (*maker)(map);
}

void ArrowTarget::registerType(int type, Maker maker)
{
    makers().insert(type, std::move(maker));
}
