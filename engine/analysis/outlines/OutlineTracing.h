// Borders between differently labelled pixels, traced along the pixel edges ("cracks").
#pragma once

#include "engine/analysis/outlines/Polyline.h"
#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

// One traced border between two segments. Walking the points in order, the pixels of
// `rightLabel` lie on the right-hand side (rows counted downward) and those of `leftLabel`
// on the left.
struct OutlineRecord {
    std::int32_t rightLabel;
    std::int32_t leftLabel;
    IntPolyline points;
};

// Traces every border between differently labelled pixels of `rect` and of the one-pixel frame
// around it, appending one entry per border in the order the column-by-column scan meets them.
// A border that closes on itself repeats its first point at the end; one that ends where three
// labels meet is open. Points are pixel corners in the array's own indices.
//
// `labels` must cover `rect` grown by one pixel on every side, and every element of that frame
// must hold one and the same value; otherwise std::invalid_argument. An empty `rect` traces
// nothing. The span receives the scan's progress and may throw LmExCancel.
void traceOutlines(std::vector<OutlineRecord>& records, const blitz::Array<std::int32_t, 2>& labels,
                   const IndexRect& rect, ProgressSpan span);
void traceOutlines(std::vector<IntPolyline>& outlines, const blitz::Array<std::uint8_t, 2>& labels,
                   const IndexRect& rect, ProgressSpan span);
