/*
 * Holds the single unowned pointer to the brush controls; installing replaces it.
 */
#include "model/BrushControls.h"

namespace {
BrushControls* registered = nullptr;
}

BrushControls* BrushControls::current()
{
    return registered;
}

void BrushControls::install(BrushControls* controls)
{
    registered = controls;
}
