/*
 * Keeps an open polyline with its width and presents it as a cached raster and as a vertex record
 * in working pixels. Marking is done by LmCmdSelect commands handed to the command thread, never
 * directly. A shape edit only raises a flag common to all edges; reapplyAllIfEdited later answers
 * it with one clearing command and one marking command per edge.
 */
#include "model/ForcedEdge.h"

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/Shape.h"
#include "model/commands/LmCmdSelect.h"

#include <QBrush>
#include <QPen>

#include <algorithm>

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kPolygonKey = QStringLiteral("poly_");
const QString kWidthKey = QStringLiteral("width_");

} // namespace

ForcedEdge::ForcedEdge(const QPointF& first, int width)
    : polygon_(first, tw::Polygon::Open)
    , width_(width)
{
}

ForcedEdge::ForcedEdge(const QVariantMap& stored)
    : polygon_(stored.value(kPolygonKey))
    , width_(std::clamp(stored.value(kWidthKey).toInt(), 0, kMaxStoredWidth))
{
}

bool ForcedEdge::isActive() const
{
    return GmModel::instance()->activeForcedEdge() == this;
}

void ForcedEdge::activate()
{
    GmModel* model = GmModel::instance();
    model->setActiveRegion(nullptr, GmModel::Permanent);
    model->setActiveForcedEdge(this);
}

void ForcedEdge::shapeEdited()
{
    // Static on purpose of the shared bit: one edited edge means that all edges are marked again.
    forcedEdgesEdited = true;
}

void ForcedEdge::beginInEngine()
{
    submitToCommandThread(new LmCmdSelect(GmModel::instance(), this));
}

QVariant ForcedEdge::toVariant() const
{
    return QVariantMap{
        {kTypeKey, kType},
        {kPolygonKey, polygon_.toVariant()},
        {kWidthKey, width_},
    };
}

void ForcedEdge::endInEngine(ArrowTarget*)
{
    polygon_.dropPixelState();
}

QImage* ForcedEdge::maskImage()
{
    // The raster is made on the first request and reused until the pixel state is dropped. When
    // the line covers no pixel the image stays null, and the next call tries again.
    PixelState* state = polygon_.pixelState();
    if (!state->image()) {
        // The rasteriser draws in image pixels scaled by 1/r: a pen r wide is one working pixel.
        const QPen pen(QBrush(Qt::color1, Qt::SolidPattern), GmModel::instance()->resolution(), Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin);
        // Without a brush only the line is painted, not the area it might enclose. The pen does
        // not depend on width_, so a new feather width leaves the raster valid.
        state->init(polygon_, pen, QBrush(Qt::NoBrush));
    }
    return state->image();
}

void ForcedEdge::releaseMaskImage()
{
    polygon_.dropPixelState();
}

const LmForcedEdge* ForcedEdge::engineEdge()
{
    const QPolygonF& vertices = polygon_.qpoly();
    // Two floats per vertex, x then y: three vertices take six. Resizing can move the array, so
    // the record's pointer is set only after the loop.
    vertices_.resize(2 * size_t(vertices.size()));
    for (qsizetype i = 0; i < vertices.size(); ++i) {
        const QPointF working = GmModel::toWorkspacePoint(ImagePointF(vertices[i]));
        vertices_[2 * i] = float(working.x());
        vertices_[2 * i + 1] = float(working.y());
    }
    // The vertices are in working pixels, but the width stays in source-image pixels.
    engineRecord_ = {vertices_.data(), int32_t(vertices.size()), float(width_)};
    return &engineRecord_;
}

void ForcedEdge::reapplyAll()
{
    GmModel* model = GmModel::instance();
    // Has to be submitted before the marks, since clearing afterwards would wipe them.
    submitToCommandThread(new LmCmdSelect(model, nullptr, LmStatusForcedEdge, LmStatusUnassigned, 0));
    for (ForcedEdge* edge : model->forcedEdges())
        submitToCommandThread(new LmCmdSelect(model, edge));
}

void ForcedEdge::reapplyAllIfEdited()
{
    if (!forcedEdgesEdited)
        return;
    reapplyAll();
    // Lowered only here, so a direct call of reapplyAll leaves it as it was.
    forcedEdgesEdited = false;
}
