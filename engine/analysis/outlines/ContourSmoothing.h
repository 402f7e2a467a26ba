// Smoothers that turn a traced staircase of pixel corners into a softer float outline.
#pragma once

#include "engine/analysis/outlines/Polyline.h"

#include <cstdint>

enum class ContourSmoother {
    Midpoints,        // one point per segment, at its middle
    CornerCutThird,   // two points per segment, a third in from either end
    CornerCutQuarter, // two points per segment, a quarter in from either end
    Vertex121,        // every vertex moved to (A + 2B + C) / 4 of itself and its neighbours
    Vertex131,        // (A + 3B + C) / 5
    Vertex141,        // (A + 4B + C) / 6
    PlainCopy,        // the points unchanged, as floats
};

// The smoother chosen by the outline midpoint mode 0..5; every other mode, negative ones
// included, copies the points unchanged.
ContourSmoother smootherForMidpointMode(std::int32_t mode);

// Appends to `output` the smoothed form of `input`. A closed input gives a closed output; an
// open one keeps its two end points. Inputs of fewer than two points are copied.
void smoothContour(ContourSmoother smoother, FloatPolyline& output, const IntPolyline& input);
