// The one way the editing operations re-partition an analysis at another level.
#pragma once

#include "engine/base/Progress.h"

class ClassificationState;

// Recomputes `owner`'s partition labels and count at the level its partitionLevel holds.
// Throws LmExCancel from a report and std::bad_alloc; the labels may then be partly
// rewritten.
using PartitionFunction = void (*)(ClassificationState& owner, ProgressSpan span);

// The function in use, process-wide: the colour partition unless a test replaced it, which
// must put the previous one back.
PartitionFunction& partitionFunction();
