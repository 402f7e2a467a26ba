/*
 * Builds a rectangle patch from a drag's anchor or from its project map, and writes that map back,
 * leaving the common patch data to GmRegion.
 */
#include "model/RectRegion.h"


namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kBaseKey = QStringLiteral("GmRegion");
const QString kRectangleKey = QStringLiteral("rectangle_");

} // namespace

RectRegion::RectRegion(const QPointF& anchor, int snap)
    : rectangle_(anchor, snap)
{
}

// Without a "rectangle_" entry the rectangle becomes a null one at (0, 0).
RectRegion::RectRegion(const QVariantMap& stored)
    : GmRegion(stored.value(kBaseKey))
    , rectangle_(stored.value(kRectangleKey), 1)
{
}

QVariant RectRegion::toVariant() const
{
    return QVariantMap{
        {kTypeKey, kType},
        {kBaseKey, GmRegion::toVariant()},
        {kRectangleKey, rectangle_.toVariant()},
    };
}
