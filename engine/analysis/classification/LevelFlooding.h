// The histogram flood: the bins of one level are split into classes, each grown from a peak
// count over the bins whose feature value differs by one in one byte.
#pragma once

#include <cstdint>

#include "engine/analysis/classification/LevelTable.h"
#include "engine/analysis/watershed/WatershedQueue.h"
#include "engine/base/Progress.h"

namespace classification {

using HistogramWatershedEntry = WatershedEntry<std::int32_t, std::uint32_t>;

struct HistogramWatershedWork {
    LevelTable& table;
    LevelLabels& labels;
    WatershedHeap<HistogramWatershedEntry> queue;
};

// Gives every bin of the table whose label is -1 a class. Seeds are taken by decreasing count
// (equal counts in table order), so classes are numbered by decreasing peak. The step into a
// neighbour of bin b is half the count of b.
void watershedInner(HistogramWatershedWork& work, ProgressSpan span);

} // namespace classification
