// The segment outlines that the GUI draws after an analysis.
#pragma once

#include "engine/analysis/outlines/Polyline.h"
#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

// How the traced staircases are shaped before they are shown.
struct OutlineShaping {
    std::int32_t midpointMode = 5;       // smoother, see smootherForMidpointMode
    float simplificationTolerance = 0.6f; // pixels; 0 = no simplification
    float cornerRadius = 0.4f;            // pixels; 0 = no rounding
};

// Traces the borders between the segments of `segmentLabels` inside `analysisRect`, drops the
// pieces along the area's edge and smooths, simplifies and rounds the rest. Points are (row,
// column) pixel corners in the labels' indices; borders that reach the edge of the area are
// open polylines, rings are closed. With an image tolerance of 1.0 or less there is no
// segmentation and the result is empty.
//
// Writes -1 into `segmentLabels` outside `analysisRect`, which must then lie inside the labels
// with a one-pixel margin (std::invalid_argument otherwise). The span may throw LmExCancel.
std::vector<FloatPolyline> traceSegmentOutlines(blitz::Array<std::int32_t, 2>& segmentLabels,
                                                const IndexRect& analysisRect, float imageTolerance,
                                                const OutlineShaping& shaping, ProgressSpan span);
