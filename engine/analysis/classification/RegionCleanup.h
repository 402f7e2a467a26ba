// Region clean-up after the segment labelling: isolated pixels take the label most of their
// neighbours carry (or, when that cannot be decided, form small segments of their own), and
// the segments are renumbered so that each is one 4-connected piece, labelled 0 .. count - 1
// in the raster order of its first pixel.
#pragma once

#include "engine/base/IndexRect.h"

#include <blitz/array.h>

#include <cstdint>

class ClassificationState;

namespace classification {

// Cleans the state's segment labels (see below) with its image tolerance.
void postProcessRegions(ClassificationState& state);

// `labels` covers `analysisRect` grown by two on every side, as the segment labelling leaves
// it: label 0 on the one-pixel frame around the rectangle and labels 1 .. count - 1 inside.
// Afterwards every pixel of the rectangle holds a label 0 .. count - 1, each one 4-connected
// segment, and every element outside the rectangle holds -1.
// Does nothing when the tolerance is at most 1 (there is no segmentation then), when there
// are no labels, or when the labels were cleaned already: cleaning is done once per labelling.
void postProcessRegions(float imageTolerance, const IndexRect& analysisRect, blitz::Array<std::int32_t, 2>& labels,
                        std::int32_t& count);

} // namespace classification
