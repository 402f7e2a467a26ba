/*
 * Joins the base patch and a copy of a brush stroke, nesting their project forms under separate
 * keys.
 */
#include "model/BrushRegion.h"


namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kBaseKey = QStringLiteral("GmRegion");
const QString kBrushingKey = QStringLiteral("brushing_");

} // namespace

BrushRegion::BrushRegion(const Brushing& stroke)
    : brushing_(stroke)
{
}

BrushRegion::BrushRegion(const QVariantMap& stored)
    : GmRegion(stored.value(kBaseKey))
    , brushing_(stored.value(kBrushingKey))
{
}

QVariant BrushRegion::toVariant() const
{
    // The type must stay first-level: ArrowTarget::fromVariant reads it to choose this class.
    return QVariantMap{
        {kTypeKey, kType},
        {kBaseKey, GmRegion::toVariant()},
        {kBrushingKey, brushing_.toVariant()},
    };
}
