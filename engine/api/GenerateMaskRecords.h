// What Generate mask takes from its caller: the checks of the caller's geometry, the scale
// between the status image and the output, and the engine records of patches and edges.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/api/LmEngine.h"
#include "engine/blending/BlendRegion.h"
#include "engine/blending/ForcedEdgeStroke.h"

// The factor s of 1, 2, 4 and 8 for which the status image is the output reduced by s on
// both sides (ceil(output / s)); none when there is no such factor.
std::optional<int> outputScale(std::int32_t outputWidth, std::int32_t outputHeight, std::int32_t statusWidth,
                               std::int32_t statusHeight);

// The output and the source can be read and written as one pixel format of Generate mask
// (1, 2 or 3): the same format and size, pixels present, rows no shorter than their pixels.
bool imagesFitTogether(const LmImage& output, const LmImage& source);

// The arrays hold what their counts say: no negative count, no missing array, points for
// every edge's vertices, and mask rows at least as long as their patch is wide.
bool recordsReadable(const LmForcedEdge* edges, std::int32_t edgeCount, const LmRegionOptions* regions,
                     std::int32_t regionCount);

// The engine's record of a patch; its mask shares the caller's bytes.
BlendRegion blendRegionOf(const LmRegionOptions& options);

// One stroke per edge with at least two distinct consecutive vertices, as (row, column)
// points with consecutive repeats removed, in the edges' order.
std::vector<ForcedEdgeStroke> strokesOf(const LmForcedEdge* edges, std::int32_t count);
