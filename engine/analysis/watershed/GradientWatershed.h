// The gradient-graph flood: segments grow over a three-byte gradient image through the eight
// neighbours, ordered by a first-in-first-out bucket queue.
#pragma once

#include <blitz/array.h>

#include <cstdint>

#include "engine/analysis/watershed/LabelCounter.h"
#include "engine/analysis/watershed/PixelFloodGrid.h"
#include "engine/analysis/watershed/WatershedQueue.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"

// The label source of the gradient flood and the label array it writes.
struct PixelLabels : LabelCounter {
    blitz::Array<std::int32_t, 2> labels; // shares the caller's label array
};

// An offer to flood cell `to` into the region labelled `from` (a region's label never changes
// once given, so the offer carries it rather than the offering cell). Cells are those of the
// label array, numbered row by row from its first row and column with every row padded to a
// multiple of 64 cells.
using GradientWatershedEntry = WatershedEntry<std::uint32_t, std::int32_t>;

// The work record of one gradient flood. The image must cover the label array; a pixel's height
// is byte 0, the step between two pixels max(byte 1 of both) + `offset`.
struct GradientWatershedWork {
    // Throws std::invalid_argument for a negative offset (priorities must stay within 0..255).
    GradientWatershedWork(const blitz::Array<GradientRecord, 2>& image, PixelLabels& labels, std::int32_t offset);

    blitz::Array<GradientRecord, 2> image;
    PixelLabels& labels;
    WatershedBucketQueue<GradientWatershedEntry> queue; // the flood's own, empty between floods
    std::int32_t offset;
};

// Floods every pixel of the label array whose label is -1; a pixel reached by no region opens a
// region with the next label of the counter. Labelled pixels are never changed. An offer is not
// queued when one queued earlier for the same pixel has at least its priority (it could only be
// dropped). Reports through `span` every 32768 entries popped (may throw LmExCancel; the labels
// given so far stay). Throws std::invalid_argument before flooding when the image does not cover
// the label array or an unlabelled pixel lies on its border, std::length_error when the label
// array, its rows padded to multiples of 64 pixels, has 2^32 cells or more.
void watershedInner(GradientWatershedWork& work, ProgressSpan span);
