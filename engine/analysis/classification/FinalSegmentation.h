// The last two passes of the segmentation: the per-pixel edge width map, and the segment
// labels that the flooding of the gradient image gives.
#pragma once

#include "engine/analysis/classification/CellModes.h"
#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

// Rebuilds byte 2 of every gradient pixel (state.widthView over the analysis rectangle, the
// margin repeating the nearest pixel): the width in pixels of the colour transition around
// the pixel. Each cell's width comes from the best valley of every channel (how far apart
// the peaks on either side lie and how few values lie between them), clamped to a range set
// by the in-focus edge width; it is interpolated bilinearly between cell centres and then
// limited so that it rises by at most 70 / 145.54 of a unit per axial step (99 / 145.54
// diagonally). Skipped, returning false, unless `force` is set or the in-focus edge width
// differs from the final passes' snapshot. The gradient image must have been shaped by the
// gradient pass, and the analysis rectangle must not be empty.
bool buildEdgeWidthMap(ClassificationState& state, const CellModes& cells, bool force, ProgressSpan span);

// Floods the gradient image into segments: state.segmentLabels over the analysis rectangle
// grown by two, label 0 on the one-pixel frame around the rectangle and a label from 1 on
// inside it; state.segmentLabelView over the rectangle; state.segmentCount labels in all.
// A region grows across a step only while the step stays below its level by the image
// tolerance (its logarithm, in gradient bytes). With a tolerance of at most 1 there is no
// segmentation: both label arrays are released and the count is -1. Skipped, returning
// false, unless `force` is set or the image tolerance or the in-focus edge width differ from
// the final passes' snapshot.
bool labelSegments(ClassificationState& state, bool force, ProgressSpan span);

} // namespace classification
