#include "model/ForcedEdge.h"

#include "model/GmModel.h"

bool ForcedEdge::isActive() const
{
    return GmModel::instance()->activeForcedEdge() == this;
}
