/*
 * Ties a stroke's place in the document's list to its lifetime.
 */
#include "model/GmBrushing.h"

#include "model/GmModel.h"

GmBrushing::GmBrushing(const QColor& colour)
    : brushing_(colour)
{
    GmModel::instance()->addBrushing(this);
}

GmBrushing::~GmBrushing()
{
    GmModel::instance()->removeBrushing(this);
}
