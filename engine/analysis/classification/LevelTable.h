// One level of the colour histogram: how often each six-byte feature value occurs, and the
// class each value falls into.
#pragma once

#include <array>
#include <cstdint>

#include "engine/analysis/classification/ChainedHashTable.h"
#include "engine/analysis/watershed/LabelCounter.h"
#include "engine/base/PixelTypes.h"

namespace classification {

// The six feature bytes of a pixel, or a bin of a coarser level (every byte shifted right).
using FeatureKey = std::array<std::uint8_t, kAnalysisChannels>;

inline FeatureKey featureKeyOf(const AnalysisPixel& pixel, int shift)
{
    FeatureKey key;
    for (int k = 0; k < kAnalysisChannels; ++k)
        key[k] = static_cast<std::uint8_t>(pixel[k] >> shift);
    return key;
}

// Bytes 0..3 as one little-endian word, bytes 4 and 5 folded in at bits 4 and 20.
struct FeatureKeyHash {
    std::uint64_t operator()(const FeatureKey& k) const
    {
        const std::uint32_t word = std::uint32_t(k[0]) | std::uint32_t(k[1]) << 8 | std::uint32_t(k[2]) << 16 | std::uint32_t(k[3]) << 24;
        return word ^ (std::uint32_t(k[4]) << 4) ^ (std::uint32_t(k[5]) << 20);
    }
};

struct HistogramBin {
    std::int32_t label = -1;  // the class; -1 until the level is classified
    std::uint32_t count = 0;  // the pixels whose feature value falls into the bin
};

using LevelTable = ChainedHashTable<FeatureKey, HistogramBin, FeatureKeyHash>;
using LevelLabels = LabelCounter;

} // namespace classification
