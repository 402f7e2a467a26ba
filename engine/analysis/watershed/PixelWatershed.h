// The pixel-graph flood: regions grow over byte 1 of a three-byte image through the four axial
// neighbours, and every place where a region's flood meets another label is recorded.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/analysis/watershed/PixelFloodGrid.h"
#include "engine/analysis/watershed/WatershedQueue.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"

// Where the flood of a label reached a pixel of another label: (from pixel, to pixel).
using WatershedContact = std::pair<IndexPoint, IndexPoint>;

// The label source of the pixel flood: one contact list per label handed out.
struct WatershedLabels {
    // Throws std::invalid_argument for a negative limit.
    WatershedLabels(const blitz::Array<std::int32_t, 2>& labelArray, std::int32_t labelLimit);

    std::int32_t limit;                                 // labels past it share it
    std::vector<std::vector<WatershedContact>> pointLists; // one per label, in the order met
    blitz::Array<std::int32_t, 2> labels;               // shares the caller's label array
};

// Gives `pixel` a new label (0, 1, 2, ... in order of request, or the limit once the labels up
// to the limit exist), writes it into the label array and returns it.
std::int32_t labelPointList(WatershedLabels& labels, IndexPoint pixel);

using PixelWatershedEntry = WatershedEntry<IndexPoint, std::int32_t>;

// The work record of one pixel flood. The image must cover the label array; the flood reads
// byte 1 of a pixel as its height and byte 1 + `offset` as the step into it. A caller may push
// its own entries (from a labelled pixel of the label array) before flooding.
struct WatershedWork {
    WatershedWork(const blitz::Array<GradientRecord, 2>& image, WatershedLabels& labels, std::int32_t offset);

    blitz::Array<GradientRecord, 2> image;
    WatershedLabels& labels;
    WatershedHeap<PixelWatershedEntry> queue;
    std::int32_t offset;
};

// Floods every pixel of the label array whose label is -1 and empties the queue. A pixel
// reached by no region opens a region with a label from `labelPointList`. Labelled pixels are
// never changed. Reports through `span` every 32768 entries (may throw LmExCancel). Throws
// std::invalid_argument before flooding when the image does not cover the label array, an
// unlabelled pixel lies on its border, or a queued entry lies outside it or comes from a pixel
// whose label has no contact list.
void watershedInner(WatershedWork& work, ProgressSpan span);
