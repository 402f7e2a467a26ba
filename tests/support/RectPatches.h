// Rectangle patches as the rectangle patch tool makes them. Header-only; include it from test
// programs that link the model's library.
#pragma once

#include "model/GmModel.h"
#include "model/RectRegion.h"

// A patch over `rect` (image pixels), not listed in the document.
inline RectRegion* rectPatch(const QRectF& rect)
{
    auto* patch = new RectRegion(rect.topLeft(), 0);
    patch->rectangle().setFromDrag(rect.bottomRight());
    return patch;
}

// The same, listed in the document (which owns it) but not yet in the engine.
inline RectRegion* listedRectPatch(const QRectF& rect)
{
    RectRegion* patch = rectPatch(rect);
    GmModel::addRegion(patch);
    return patch;
}

// The same as the tool finishes it: its sub-session is submitted and it becomes active.
inline RectRegion* finishedRectPatch(const QRectF& rect)
{
    RectRegion* patch = listedRectPatch(rect);
    patch->beginWithBrushing(nullptr);
    return patch;
}
