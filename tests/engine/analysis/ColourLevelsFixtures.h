// Synthetic analysis images for the colour-level and partition tests.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <map>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"

// Three colour blobs over a ramp, with a little noise, so every level has several classes.
inline blitz::Array<AnalysisPixel, 2> makeFeatureImage(const IndexRect& area)
{
    blitz::Array<AnalysisPixel, 2> image(blitz::Range(area.lboundRow, area.uboundRow),
                                         blitz::Range(area.lboundColumn, area.uboundColumn));
    std::uint32_t seed = 12345;
    for (int r = area.lboundRow; r <= area.uboundRow; ++r)
        for (int c = area.lboundColumn; c <= area.uboundColumn; ++c) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int(seed >> 29);
            const int blob = (r / 8 + c / 11) % 3;
            for (int k = 0; k < kAnalysisChannels; ++k)
                image(r, c)[k] = std::uint8_t((blob * 80 + k * 7 + (k < 3 ? c : r) + noise) & 255);
        }
    return image;
}

// The class of every key of a level.
inline std::map<classification::FeatureKey, std::int32_t> classesOf(const classification::LevelTable& table)
{
    std::map<classification::FeatureKey, std::int32_t> out;
    for (const auto& bin : table.elements())
        out[bin.key] = bin.value.label;
    return out;
}
