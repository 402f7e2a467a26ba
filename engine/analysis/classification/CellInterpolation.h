// Bilinear weights between cell centres for a pixel position: cell k's centre lies at
// (k + 0.5) * cellSize in pixels.
#pragma once

#include <algorithm>
#include <cmath>

namespace classification {

// The two cells around a position and the weight of the first; `first` and `second` are
// clamped into firstCell .. lastCell, so at the border both may name the same cell.
struct CellPair {
    int first;
    int second;
    float firstWeight; // the second cell weighs 1 - firstWeight
};

// For pixel index i: t = (i + 0.5) / cellSize, the lower cell k = floor(t - 0.5), and the
// weight of k is (k + 1.5) - t - weightOffset, all in single precision (the offset moves the
// sampled position past the pixel's centre).
inline CellPair cellPairAt(int i, float inverseCellSize, float weightOffset, int firstCell, int lastCell)
{
    const float t = (float(i) + 0.5f) * inverseCellSize;
    const int k = int(std::floor(t - 0.5f));
    return {std::max(k, firstCell), std::min(k + 1, lastCell), float(k + 1) + 0.5f - t - weightOffset};
}

} // namespace classification
