#include "model/ArrowTarget.h"

#include "model/GmColor.h"
#include "model/TwAppPrefs.h"

#include <QHash>

namespace {

const QString kTypeKey = QStringLiteral("type");

QHash<int, ArrowTarget::Maker>& makers()
{
    static QHash<int, ArrowTarget::Maker> registered;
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
    bool isNumber = false;
    const int type = map.value(kTypeKey).toInt(&isNumber);
    const auto maker = makers().constFind(type);
    if (!isNumber || maker == makers().constEnd())
        return nullptr;
    return (*maker)(map);
}

void ArrowTarget::registerType(int type, Maker maker)
{
    makers().insert(type, std::move(maker));
}
