// Analyse Image over a session's engine state: the stages in their fixed order, and the
// segment outlines traced from the result.
#pragma once

#include "engine/analysis/outlines/Polyline.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"

#include <vector>

class ClassificationState;

namespace classification {

// Where the filtering's and the segmentation's parts of the analysis span end, in proportion to
// the time they take.
inline constexpr float kFilteringEnd = 0.33f;
inline constexpr float kSegmentationEnd = 0.96f;

// Runs channel filtering (from the span's current fraction to kFilteringEnd), the segmentation
// with the colour levels beside it (to kSegmentationEnd), the region clean-up, the mask
// restriction and the colour partition (to the span's end). Each stage skips its work while
// its stored result is current. With a mask (non-zero = inside, indexed like the segment
// labels) every segment label outside it becomes -1 before the partition; a mask whose index
// domain differs from the labels' is refused with std::invalid_argument before any label
// changes. Exceptions of
// the stages (LmExCancel, std::bad_alloc, kWorkerFailureText) pass through at once; the
// stages completed keep their results and the interrupted one is redone next time.
void analyse(ClassificationState& state, const StatusArray* mask, ProgressSpan span);

// The outlines of the state's segments, shaped with its outline parameters (vMdPt, vSmplf,
// vSmth): (row, column) polylines in image coordinates, none when the image tolerance is 1.0
// or less. The span may throw LmExCancel.
std::vector<FloatPolyline> traceOutlines(ClassificationState& state, ProgressSpan span);

} // namespace classification
