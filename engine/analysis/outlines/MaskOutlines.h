// The outline of a patch given by a mask.
#pragma once

#include "engine/analysis/outlines/Polyline.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

// Traces the borders between the different values of `mask` (0 = outside the patch; the area
// beyond the mask counts as 0) and simplifies them lightly. Points are (row, column) pixel
// corners in the mask's own indices. The mask is not changed. The span may throw LmExCancel.
std::vector<IntPolyline> traceMaskOutlines(const blitz::Array<std::uint8_t, 2>& mask, ProgressSpan span);
