// A session state over a small synthetic photograph for tests that run whole analyses.
#pragma once

#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"
#include "engine/state/ClassificationState.h"

#include <cstdint>

namespace fixture {

// Two flat colour halves and a disc of a third colour, with a little noise, over `area`
// (indexed in image coordinates, like a patch of a larger image).
inline blitz::Array<ImagePixel8, 2> twoHalvesAndADisc(const IndexRect& area)
{
    blitz::Array<ImagePixel8, 2> image(blitz::Range(area.lboundRow, area.uboundRow),
                                       blitz::Range(area.lboundColumn, area.uboundColumn));
    const int middleColumn = (area.lboundColumn + area.uboundColumn) / 2;
    const int discRow = (area.lboundRow + area.uboundRow) / 2;
    const int discColumn = area.lboundColumn + (middleColumn - area.lboundColumn) / 2;
    const int discRadius = int(area.rows() / 5);
    std::uint32_t seed = 2024;
    for (int r = area.lboundRow; r <= area.uboundRow; ++r)
        for (int c = area.lboundColumn; c <= area.uboundColumn; ++c) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int(seed >> 29);
            const bool inDisc = (r - discRow) * (r - discRow) + (c - discColumn) * (c - discColumn) <=
                                discRadius * discRadius;
            const ImagePixel8 colour = inDisc ? ImagePixel8(230, 40, 60, 255)
                                       : c < middleColumn ? ImagePixel8(40, 90, 150, 255)
                                                          : ImagePixel8(190, 170, 80, 255);
            image(r, c) = ImagePixel8(std::uint8_t(colour[0] + noise), std::uint8_t(colour[1] + noise),
                                      std::uint8_t(colour[2] + noise), 255);
        }
    return image;
}

// Parameters that segment the synthetic photograph into its three regions.
inline void useSmallImageParameters(ClassificationState& state)
{
    state.params.colourBits = 4;
    state.params.featureTol = 1.1f;
    state.params.imageTol = 1.5f;
    state.params.focus = 0.0f;
    state.params.interpolation = 0;
    state.params.resolution = 2;
    state.params.overlap = 1;
    state.params.intD = 4;
    state.params.inFocusEdgeWidth = 2;
    state.texture = 1;
    state.maxBits = 6;
    state.tPercent = 0.16f;
}

struct AnalysedImage {
    IndexRect area{0, 5, 47, 5 + 63};
    blitz::Array<ImagePixel8, 2> image = twoHalvesAndADisc(area);
    ClassificationState state{image, nullptr, true};

    AnalysedImage() { useSmallImageParameters(state); }
};

} // namespace fixture
