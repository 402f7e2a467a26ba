// Octave pyramids of the boundary colours of one class (Keep or Delete), and the sampler that
// estimates the class's colour at a point from the nearest boundary pixels.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/NeighbourCollector.h"
#include "engine/base/PixelStatus.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"

// Sums of red, green and blue of the boundary pixels in a cell, and their number.
using OctaveCell = blitz::TinyVector<float, 4>;
// One level of cells; level k has cells of 2^(k+1) pixels a side and keeps its own bounds.
using OctaveLevel = blitz::Array<OctaveCell, 2>;
// The levels, finest first.
using OctavePyramid = std::vector<OctaveLevel>;
// The occupied cells of one level, each once, in order of first contribution.
using OctaveCellList = std::vector<IndexPoint>;

// Appends to the empty `pyramid` the levels of the boundary pixels of class bit `classBit`
// within `domain`: pixels of the class with an edge neighbour inside the domain that lacks
// it. Levels halve until one cell remains; with no boundary pixel nothing is appended.
// `domain` must lie inside `status` and `colour`, which share one index space. The colour
// channels are summed in the image's own units; alpha is not read.
// Exists for ImagePixel8 and ImagePixel16 (both 16-bit formats alike).
template <typename Pixel>
void buildOctavePyramid(const blitz::Array<StatusByte, 2>& status, const IndexRect& domain, StatusByte classBit,
                        OctavePyramid& pyramid, const blitz::Array<Pixel, 2>& colour, ProgressSpan span);

extern template void buildOctavePyramid<ImagePixel8>(const blitz::Array<StatusByte, 2>&, const IndexRect&, StatusByte,
                                                     OctavePyramid&, const blitz::Array<ImagePixel8, 2>&, ProgressSpan);
extern template void buildOctavePyramid<ImagePixel16>(const blitz::Array<StatusByte, 2>&, const IndexRect&, StatusByte,
                                                      OctavePyramid&, const blitz::Array<ImagePixel16, 2>&, ProgressSpan);

// The next coarser level of `level`, visiting only the cells of `cells`; appends the occupied
// cells of the new level to `coarserCells`.
OctaveLevel halveLevel(const OctaveLevel& level, const OctaveCellList& cells, OctaveCellList& coarserCells);

// Weighted cell sums around point (x, y) (x along rows, y along columns, in pixel units),
// finest level first with weights falling with the fourth power of the cell size, until
// enough boundary pixels are gathered. Divide the colour sums by the count for the colour;
// the count is 0 when the pyramid is empty.
OctaveCell octavePyramidSample(float x, float y, const OctavePyramid& pyramid);
