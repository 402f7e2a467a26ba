// The class most of a segment's pixels have, for every segment of a labelling at once.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <vector>

#include "engine/base/Progress.h"

namespace classification {

// `result` gets one entry per segment 0..segmentCount-1: the class most of the segment's pixels
// have in `classLabels` (read at the same row and column); a tie goes to the class that reached
// the shared count first in row-major order, a segment without pixels gets 0. Negative segment
// labels are ignored. Throws std::out_of_range for a segment label at or above `segmentCount`
// and std::invalid_argument when `classLabels` does not cover `segmentLabels`. The counting runs
// on worker threads; its progress is reported through `span` before it starts.
void countLabelPairs(std::vector<std::int32_t>& result, std::int32_t segmentCount,
                     const blitz::Array<std::int32_t, 2>& segmentLabels, const blitz::Array<std::int32_t, 2>& classLabels,
                     ProgressSpan span);

} // namespace classification
