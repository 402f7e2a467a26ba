// The channel-filtering stage of Analyse Image over a session's engine state.
#pragma once

#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

// Makes the state's analysis image from its session image with the state's disc size
// (`texture`), bits (`maxBits`) and rank fraction (`tPercent`), unless `filterStage` says the
// current one is still valid. On success the new image and its rectangle are published, every
// stage snapshot is reset and the colour levels restart from the new image, so the later
// stages recompute, and `filterStage` becomes 2. On failure
// (LmExCancel, the worker failure text, std::bad_alloc) nothing is published: the old analysis
// image and marker stay, and the held filter source is reused by the next run. Reports the
// share of the filtering done through `span`.
void runRancour(ClassificationState& state, ProgressSpan span = {});

} // namespace classification
