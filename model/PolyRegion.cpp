/*
 * Saves a polygon patch as a map that nests the base region and the polygon under their own keys,
 * and rebuilds both parts from such a map.
 */
#include "model/PolyRegion.h"


namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kBaseKey = QStringLiteral("GmRegion");
const QString kPolygonKey = QStringLiteral("poly_");

} // namespace

PolyRegion::PolyRegion(const QPointF& first)
    : polygon_(first, tw::Polygon::Closed)
{
}

PolyRegion::PolyRegion(const QVariantMap& stored)
    : GmRegion(stored.value(kBaseKey))
    , polygon_(stored.value(kPolygonKey))
{
}

QVariant PolyRegion::toVariant() const
{
    // The type entry is not checked on reading.
    return QVariantMap{
        {kTypeKey, kType},
        {kBaseKey, GmRegion::toVariant()},
        {kPolygonKey, polygon_.toVariant()},
    };
}
