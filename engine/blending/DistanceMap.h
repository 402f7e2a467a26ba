// How far every undecided pixel lies from the Keep side and from the Delete side, for the
// blending methods that weigh the two against each other.
#pragma once

#include <blitz/array.h>

#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendElements.h"

// Step lengths of the 3 x 3 chamfer metric: to an edge neighbour and to a corner neighbour.
inline constexpr float kAxialStep = 0.9619349f;
inline constexpr float kDiagonalStep = 1.3604507f;

// Per pixel of `status` (over the same index ranges): component 0 the distance from the
// nearest Keep pixel, component 1 from the nearest Delete pixel, each the exact shortest
// length of an 8-connected chamfer path through pixels that are neither Keep nor Delete.
// Keep and Delete pixels hold (0, 0); a pixel that no such path reaches holds kFarDistance.
// Only the Keep and Delete bits are read, and nothing outside the view's index ranges. The two
// components are made side by side; while they are, `span` hears their share done.
blitz::Array<DistancePair, 2> keepDeleteDistances(const StatusArray& status, ProgressSpan span = {});
