#include "model/ForcedEdge.h"

#include "model/GmModel.h"
#include "model/Shape.h"

#include <QBrush>
#include <QPen>

bool ForcedEdge::isActive() const
{
    return GmModel::instance()->activeForcedEdge() == this;
}

QImage* ForcedEdge::maskImage()
{
    PixelState* state = shape()->pixelState();
    if (!state->image()) {
        // The rasteriser draws in image pixels scaled by 1/r: a pen r wide is one working pixel.
        const QPen pen(QBrush(Qt::color1, Qt::SolidPattern), GmModel::instance()->resolution(), Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin);
        state->init(*shape(), pen, QBrush(Qt::NoBrush));
    }
    return state->image();
}

void ForcedEdge::releaseMaskImage()
{
    shape()->dropPixelState();
}

const LmForcedEdge* ForcedEdge::engineEdge()
{
    // The vertices come with the edge's polyline; until then an edge has none.
    engineRecord_.width = float(width_);
    return &engineRecord_;
}
