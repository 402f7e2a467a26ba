// The palette method's keep-edge completion and what it decides about the solve.
//
// The completion lets a Keep pixel beside a non-Keep one take that neighbour's background
// colour, so that the background estimate reaches into the keep edge from outside it. It
// works in place in raster order, so a pixel may take an element that the completion has
// already changed. Which pixel takes from which depends only on the statuses; they are found
// once, by all workers, and then applied in raster order to whatever image needs them.
#pragma once

#include <cstdint>
#include <vector>

#include <blitz/array.h>

#include "engine/base/IndexPoint.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/palette/PaletteGeometry.h"

namespace orvane::matting {

// One assignment of the completion: `pixel` takes the element at `from`.
struct KeepEdgeStep {
    IndexPoint pixel;
    IndexPoint from;
};

// The completion's assignments over the output rectangle of `map`, in raster order. A pixel
// whose own workspace pixel is Keep takes from the first of its eight neighbours (clamped
// into the rectangle; rows above first, left to right) whose covering workspace pixel is not
// Keep.
std::vector<KeepEdgeStep> keepEdgeSteps(const StatusArray& status, const PaletteWorkspaceMap& map);

// Applies the assignments in their order.
template <typename Element>
void completeKeepEdge(blitz::Array<Element, 2>& image, const std::vector<KeepEdgeStep>& steps)
{
    for (const KeepEdgeStep& step : steps)
        image(step.pixel.row, step.pixel.column) = image(step.from.row, step.from.column);
}

// Which pixels' solved colours can reach the output (1) over the output rectangle: a pixel's
// foreground colour reaches the unmixed pixels whose 3 x 3 median window holds it, its
// background colour also those reached through the completion. The solve of every other
// pixel would be lost.
blitz::Array<std::uint8_t, 2> pixelsThatReachTheOutput(const StatusArray& status, const PaletteWorkspaceMap& map,
                                                       const std::vector<KeepEdgeStep>& steps);

} // namespace orvane::matting
