// The gradient pass of the segmentation: for every 2x2 pixel square, how well its values stay
// inside one well-populated histogram mode in every channel, as two byte scores per pixel.
#pragma once

#include "engine/analysis/classification/CellModes.h"
#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

inline constexpr const char* kGradientCheckpoint =
    "src/classification/Segmentation: 256:\n(before [After array creation]): ";

// Gives state.gradientImage the extent of the analysis rectangle grown by two on every side
// (new storage only when the extent changed) and points state.gradientView at the rectangle.
// Then, unless `force` is false (returns false), rebuilds bytes 0 and 1 of every gradient
// pixel and state.gradientScale, and returns true:
//  - every square (y, x)..(y + 1, x + 1) of the analysis image is scored from the cell
//    histograms around it, bilinearly weighted: an upper score from peak counts and a lower
//    score from valley counts, each -0.5 * ln(sum over channels of 1 / count^2);
//  - both are scaled to bytes over [least lower score, greatest upper score], with
//    gradientScale = 255.99 / that range (1 when it is empty);
//  - byte 0 of a pixel is the greatest upper byte of the four squares holding it, byte 1 the
//    least lower byte; the rim of the rectangle and the margin repeat the nearest inner pixel.
// Below 3 rows or columns every byte (byte 2 too) is 0. Byte 2 is left alone otherwise.
// Reads the analysis image and rectangle and the cell size of the parameters in force.
// The squares are scored on one worker thread per processor, in bands of rows handed out
// through state.gradientWork; the scaling and the spreading after them run in bands of rows
// on all processors too, with the same result as one scan in row order. Throws LmExCancel, the worker failure text, or bad_alloc.
bool updateGradient(ClassificationState& state, const CellModes& cells, bool force, ProgressSpan span);

} // namespace classification
