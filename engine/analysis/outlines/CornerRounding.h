// Rounding of outline corners: every corner is replaced by two points cut back along its edges.
#pragma once

#include "engine/analysis/outlines/Polyline.h"

// Cuts every vertex back along both of its edges by radius / cos(half the turning angle), but
// never by more than a quarter of an edge; a reversal or a zero-length edge keeps its vertex.
// Points equal to their predecessor are then removed. Closed polylines stay closed; open ones
// keep their ends. Polylines of fewer than three points are left as they are.
void roundCorners(float radius, FloatPolyline& polyline);
