#include "model/GmRegion.h"

#include "model/GmModel.h"
#include "model/Shape.h"

#include <QBrush>
#include <QPen>

GmRegion::GmRegion()
    : segmentation_(this)
{
}

bool GmRegion::isActive() const
{
    return GmModel::instance()->activeRegion() == this;
}

PixelState& GmRegion::maskState()
{
    PixelState* state = shape()->pixelState();
    if (!state->image())
        state->init(*shape(), Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern));
    return *state;
}

QImage* GmRegion::maskImage()
{
    return maskState().image();
}

const LmPlacedImage* GmRegion::engineShape()
{
    return maskState().descriptor();
}

void GmRegion::setEngineEdges(const LmSession* subSession)
{
    shape()->setEdges(subSession);
    emit GmModel::instance()->rectDirty(ImageRectF(shape()->boundingRect()), GmModel::DirtyOutline,
                                        GmModel::PatchPreviewCurrent);
}
