// How the palette method maps output pixels (full resolution) onto workspace pixels (the
// status array's resolution), given the scale pair: output pixels per workspace pixel.
// Each mapping is tabulated once per output row and column, clamped into the region.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/PixelStatus.h"
#include "engine/base/StatusArray.h"

namespace orvane::matting {

// The output pixels of a workspace region: rows trunc(r0 sy) to trunc((r1 + 1) sy - 1),
// columns likewise (bounds exchanged when reversed), clipped to `view`.
IndexRect paletteOutputRect(const IndexRect& region, float rowScale, float columnScale, const IndexRect& view);

// Per output index from `first` to `last`: floor((i + 0.5) / scale - 0.5) in double, clamped
// into [lo, hi]; the workspace pixel whose statuses decide whether the pixel is solved.
std::vector<int> nearestWorkspaceIndices(int first, int last, float scale, int lo, int hi);

// Per output index: trunc((i + 0.5) / scale) in single precision, clamped into [lo, hi]; the
// workspace pixel of a neighbour in the keep-edge completion.
std::vector<int> coveringWorkspaceIndices(int first, int last, float scale, int lo, int hi);

// The two workspace pixels of one dimension that bilinear weights blend at an output pixel,
// their weights, and the nearest workspace pixel (the lower one before clamping).
struct BilinearTaps {
    int lower = 0, upper = 0;
    float lowerWeight = 1.0f, upperWeight = 0.0f;
    int nearest = 0;
};

// The taps at workspace position p (a pixel's centre in workspace units) in [lo, hi].
BilinearTaps bilinearTaps(float p, int lo, int hi);

// Per output index, the taps at p = (i + 0.5) / scale, or (i + 0.5) x (1 / scale) with the
// reciprocal rounded to float when `byReciprocal`; p is rounded to float.
std::vector<BilinearTaps> bilinearTapsOf(int first, int last, float scale, bool byReciprocal, int lo, int hi);

// The workspace pixels of every pixel of an output rectangle, tabulated per row and column
// for a region of the workspace.
struct PaletteWorkspaceMap {
    IndexRect out;
    std::vector<int> solveRows, solveColumns;      // the pixel's own workspace pixel
    std::vector<int> coverRows, coverColumns;      // as a neighbour in the keep-edge completion
    std::vector<BilinearTaps> tapRows, tapColumns; // the output stage's bilinear neighbours

    PaletteWorkspaceMap(const IndexRect& out, const IndexRect& region, float rowScale, float columnScale,
                        bool columnsByReciprocal);

    int solveRow(int y) const { return solveRows[std::size_t(y - out.lboundRow)]; }
    int solveColumn(int x) const { return solveColumns[std::size_t(x - out.lboundColumn)]; }
    int coverRow(int y) const { return coverRows[std::size_t(y - out.lboundRow)]; }
    int coverColumn(int x) const { return coverColumns[std::size_t(x - out.lboundColumn)]; }
    const BilinearTaps& tapRow(int y) const { return tapRows[std::size_t(y - out.lboundRow)]; }
    const BilinearTaps& tapColumn(int x) const { return tapColumns[std::size_t(x - out.lboundColumn)]; }
};

// A workspace pixel of the pass that is not settled: the in-pass mark without the settled one.
inline bool inPalettePass(std::uint8_t s) { return (s & LmStatusWorkMarkB) != 0 && (s & LmStatusWorkMarkA) == 0; }

// The bilinear shares of Keep and of Delete among the four workspace neighbours.
struct ClassShares {
    float keep = 0.0f, remove = 0.0f;
};
ClassShares classShares(const StatusArray& status, const BilinearTaps& row, const BilinearTaps& column);

} // namespace orvane::matting
