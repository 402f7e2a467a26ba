// A session state over a small synthetic photograph for tests that run whole analyses.
#pragma once

#include "engine/analysis/classification/SegmentationStage.h"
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

// Marks one element of every product of the segmentation with a value its pass would not write
// back, and tells afterwards which of them a pass rewrote (and whether the filtered image was
// made anew).
struct RecomputeProbes {
    static constexpr std::int32_t kBinMark = 987654;

    ClassificationState& state;
    const AnalysisPixel* filtered;
    int row;
    int column;
    std::uint8_t priorityMark;
    std::uint8_t widthMark;
    std::int32_t otherLabel;

    explicit RecomputeProbes(ClassificationState& s)
        : state(s), filtered(s.analysisImage.data()), row(s.analysisRect.lboundRow + 3), column(s.analysisRect.lboundColumn + 3)
    {
        classification::Histogram1D& h = histogram();
        h.bin(h.firstBin()) = kBinMark;
        mode().peakCount = kBinMark;
        // Bytes are marked with a value their pass did not write there.
        priorityMark = std::uint8_t(state.gradientView(row, column)[0] ^ 0x55);
        widthMark = std::uint8_t(state.gradientView(row, column)[2] ^ 0x55);
        state.gradientView(row, column)[0] = priorityMark;
        state.gradientView(row, column)[2] = widthMark;
        // A label of another segment, so the partition still finds a valid one.
        otherLabel = state.segmentLabelView(row, column) == 0 ? 1 : 0;
        state.segmentLabelView(row, column) = otherLabel;
    }

    classification::Histogram1D& histogram() const
    {
        blitz::Array<classification::Histogram1D, 2> channel = state.cellGrid->channel(2);
        return channel(channel.lbound(0) + 1, channel.lbound(1) + 1);
    }
    classification::HistogramMode& mode() const { return state.modeLists->channels[4][1]; }

    bool filterRebuilt() const { return state.analysisImage.data() != filtered; }
    bool histogramsRebuilt() const { return histogram().bin(histogram().firstBin()) != kBinMark; }
    bool modesRebuilt() const { return mode().peakCount != kBinMark; }
    bool gradientRebuilt() const { return state.gradientView(row, column)[0] != priorityMark; }
    bool widthsRebuilt() const { return state.gradientView(row, column)[2] != widthMark; }
    bool labelsRebuilt() const { return state.segmentLabelView(row, column) != otherLabel; }
};

} // namespace fixture
