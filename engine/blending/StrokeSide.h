// Which side of a forced edge the object lies on, judged from the mask statuses.
#pragma once

#include "engine/base/StatusArray.h"
#include "engine/blending/ForcedEdgeStroke.h"

// Probes the statuses at 1.5, 2.5, 3.5 ... pixels from the middle of the segment a..b
// (workspace coordinates) along both normals until one side shows Keep or Delete where the
// other does not: +1 when the Keep side lies along the left normal (-d.column, d.row) of
// d = b - a, -1 when along the other, 0 when the probes leave the status array first.
// a and b must differ.
int decideStrokeSide(const StatusArray& status, StrokePoint a, StrokePoint b);
