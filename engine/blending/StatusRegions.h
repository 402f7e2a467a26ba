// The distances of every undecided workspace pixel from the Keep area and from the Delete
// area, whose ratio is the geometric transparency that the blend pass feathers with.
#pragma once

#include <blitz/array.h>

#include "engine/blending/BlendElements.h"
#include "engine/state/StatusArrays.h"

// Step lengths of the 3 x 3 chamfer metric: to an edge neighbour and to a corner neighbour.
inline constexpr float kAxialStep = 0.9619349f;
inline constexpr float kDiagonalStep = 1.3604507f;

// A new array over the domain of `status` (a view keeping image indices): (0, 0) at Keep
// and Delete pixels; elsewhere the shortest 8-connected chamfer path length to a Keep pixel
// and to a Delete pixel, running through undecided pixels only and never leaving the
// domain. A class that no path reaches leaves kFarDistance, so f + b stays positive and
// finite at every undecided pixel. Nothing outside the domain is read.
blitz::Array<DistancePair, 2> buildStatusRegions(const StatusArray& status);
