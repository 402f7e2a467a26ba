// Checksums of every product of an Analyse Image, one per stage, so that a benchmark run proves
// an optimisation left each of them bit for bit as it was and shows which one moved if not.
#pragma once

#include "bench/CellChecksums.h"

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/state/ClassificationState.h"

#include <cstdio>

// Every element of a two-dimensional array, in row order, with its index range.
template <typename T>
void addArray(Checksum& sum, const blitz::Array<T, 2>& array)
{
    sum.add(array.lbound(0)), sum.add(array.ubound(0)), sum.add(array.lbound(1)), sum.add(array.ubound(1));
    for (int i = array.lbound(0); i <= array.ubound(0); ++i)
        for (int j = array.lbound(1); j <= array.ubound(1); ++j)
            sum.add(array(i, j));
}

// Each level's bins in table order (key, count, class) and its class count.
inline std::uint64_t colourLevelsChecksum(const classification::GlobalClassification& levels)
{
    Checksum sum;
    for (int k = 0; k < classification::kColourLevels; ++k) {
        for (const auto& bin : levels.level(k).elements())
            sum.add(bin.key), sum.add(bin.value.count), sum.add(bin.value.label);
        sum.add(levels.classCount(k));
    }
    return sum.value();
}

// One line with the checksum of the analysis image, the colour levels, the gradient records
// (edge widths included), the segment labels and the colour partition of `state`. The label
// arrays are read over the image only: the rings around it that the analysis never writes hold
// whatever the memory held before.
inline void printAnalysisChecksums(const char* what, ClassificationState& state)
{
    Checksum analysis, gradient, segments, partition;
    addArray(analysis, state.analysisImage);
    addArray(gradient, state.gradientImage);
    addArray(segments, state.segmentLabelView);
    segments.add(state.segmentCount);
    addArray(partition, state.classLabelView);
    partition.add(state.classCount), partition.add(state.partitionLevel);
    const std::uint64_t levels = state.globalClassification ? colourLevelsChecksum(*state.globalClassification) : 0;
    std::printf("checksums, %s: analysis image %016llx, colour levels %016llx, gradient %016llx, segments %016llx, "
                "partition %016llx\n",
                what, static_cast<unsigned long long>(analysis.value()), static_cast<unsigned long long>(levels),
                static_cast<unsigned long long>(gradient.value()), static_cast<unsigned long long>(segments.value()),
                static_cast<unsigned long long>(partition.value()));
}
