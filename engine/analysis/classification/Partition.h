// The colour partition: every pixel gets the colour class of its feature value at one level, and
// where the analysis has segments, every segment takes the one class most of its pixels have, so
// that a class never splits a segment.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <vector>

#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

// `result` gets one entry per segment 0..segmentCount-1: the class most of the segment's pixels
// have in `classLabels` (read at the same row and column); a tie goes to the class that reached
// the shared count first in row-major order, a segment without pixels gets 0. Negative segment
// labels are ignored. Throws std::out_of_range for a segment label at or above `segmentCount`
// and std::invalid_argument when `classLabels` does not cover `segmentLabels`.
void countLabelPairs(std::vector<std::int32_t>& result, std::int32_t segmentCount,
                     const blitz::Array<std::int32_t, 2>& segmentLabels, const blitz::Array<std::int32_t, 2>& classLabels,
                     ProgressSpan span);

// Writes the state's `classLabelView` (over its image, inside `classLabels` grown by two, which
// is reused when its extents fit) and `classCount` at level max(partitionLevel, 0) of the
// state's colour classification, which must be classified. With an image tolerance above 1.0
// the state's segments take their majority class. Reports through `span` (may throw LmExCancel).
void partitionClasses(ClassificationState& state, ProgressSpan span);

} // namespace classification
