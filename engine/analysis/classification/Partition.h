// The colour partition: every pixel gets the colour class of its feature value at one level, and
// where the analysis has segments, every segment takes the one class most of its pixels have, so
// that a class never splits a segment.
#pragma once

#include "engine/analysis/classification/SegmentMajorities.h"
#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

// Writes the state's `classLabelView` (over its image, inside `classLabels` grown by two, which
// is reused when its extents fit) and `classCount` at level max(partitionLevel, 0) of the
// state's colour classification, which must be classified. With an image tolerance above 1.0
// the state's segments take their majority class. Reports through `span` (may throw LmExCancel).
void partitionClasses(ClassificationState& state, ProgressSpan span);

} // namespace classification
