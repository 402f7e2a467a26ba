// Douglas-Peucker simplification of outlines, in place.
#pragma once

#include "engine/analysis/outlines/Polyline.h"

#include <cstddef>
#include <vector>

// Drops the points that lie within `tolerance` pixels of the chord through the kept points
// around them; the ends of an open polyline, and the first point, the farthest point from it
// and the closing point of a closed one, always stay. `stack` is working room: pass one with
// room reserved to reuse it across polylines; it is left empty. Polylines of fewer than three
// points are left as they are.
void simplifyPolyline(FloatPolyline& polyline, std::vector<std::size_t>& stack, float tolerance);
void simplifyPolyline(IntPolyline& polyline, std::vector<std::size_t>& stack, float tolerance);
