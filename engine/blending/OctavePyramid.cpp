#include "engine/blending/OctavePyramid.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RowBands.h"

namespace {

constexpr int kSumBandCellRows = 32;

OctaveLevel zeroLevel(int row0, int column0, int row1, int column1)
{
    OctaveLevel level(blitz::Range(row0, row1), blitz::Range(column0, column1));
    level = 0.0f;
    return level;
}

bool hasClass(StatusByte status, StatusByte classBit)
{
    return (status & classBit & kClassBits) != 0;
}

// Adds every boundary pixel of the class in rows firstRow..lastRow of `domain` to its cell of
// `level0`, listing each cell the first time it is occupied.
template <typename Pixel>
void sumBoundaryPixels(const blitz::Array<StatusByte, 2>& status, const IndexRect& domain, int firstRow, int lastRow,
                       StatusByte classBit, const blitz::Array<Pixel, 2>& colour, OctaveLevel& level0,
                       OctaveCellList& cells)
{
    NeighbourCollector neighbours(domain);
    for (int i = firstRow; i <= lastRow; ++i) {
        for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j) {
            if (!hasClass(status(i, j), classBit))
                continue;
            neighbours.collectEdgeNeighbours({i, j});
            const bool onBoundary = std::any_of(neighbours.points.begin(), neighbours.points.end(),
                                                [&](const IndexPoint& n) { return !hasClass(status(n.row, n.column), classBit); });
            if (!onBoundary)
                continue;
            OctaveCell& cell = level0(i / 2, j / 2);
            if (cell[3] == 0.0f)
                cells.push_back({i / 2, j / 2});
            const Pixel& pixel = colour(i, j);
            cell[0] += float(pixel[0]);
            cell[1] += float(pixel[1]);
            cell[2] += float(pixel[2]);
            cell[3] += 1.0f;
        }
    }
}

// The same over the whole domain, in bands of cell rows side by side: a cell's pixels all lie
// in one band, so each cell sums its pixels in raster order, and the bands' lists joined in
// band order list the cells in the order of a single raster pass. Each band clears its cells
// first, so `level0` may come in uncleared, its pages still untouched. `span` hears the share of
// the bands summed.
template <typename Pixel>
void sumBoundaryPixels(const blitz::Array<StatusByte, 2>& status, const IndexRect& domain, StatusByte classBit,
                       const blitz::Array<Pixel, 2>& colour, OctaveLevel& level0, OctaveCellList& cells,
                       ProgressSpan span)
{
    const int firstCellRow = level0.lbound(0), lastCellRow = level0.ubound(0);
    std::vector<OctaveCellList> bandCells(std::size_t(rowBandCount(firstCellRow, lastCellRow, kSumBandCellRows)));
    forEachRowBand(firstCellRow, lastCellRow, kSumBandCellRows, [&](int band, int firstCell, int lastCell) {
        viewOf(level0, IndexRect(firstCell, level0.lbound(1), lastCell, level0.ubound(1))) = 0.0f;
        sumBoundaryPixels(status, domain, std::max(2 * firstCell, domain.lboundRow),
                          std::min(2 * lastCell + 1, domain.uboundRow), classBit, colour, level0,
                          bandCells[std::size_t(band)]);
    }, span);
    for (const OctaveCellList& band : bandCells)
        cells.insert(cells.end(), band.begin(), band.end());
}

// Where `coordinate` lies within its cell of size `cellSize`, measured from the centre of the
// cell below: the sum and remainder exact, the quotient rounded to single precision.
float cellFraction(float coordinate, float cellSize)
{
    const double size = cellSize;
    return float(std::fmod(double(coordinate) + size / 2, size) / size);
}

// trunc(v) held to [lo, hi]. Clamping before the conversion gives the same index for every
// finite v and keeps values beyond the int range, and NaN, away from it.
int clampedIndex(float v, int lo, int hi)
{
    return static_cast<int>(std::fmin(std::fmax(v, float(lo)), float(hi)));
}

} // namespace

template <typename Pixel>
void buildOctavePyramid(const blitz::Array<StatusByte, 2>& status, const IndexRect& domain, StatusByte classBit,
                        OctavePyramid& pyramid, const blitz::Array<Pixel, 2>& colour, ProgressSpan span)
{
    OctaveCellList cells;
    OctaveLevel level;
    if (!domain.empty()) {
        // Blitz++ assignment copies elements; reference() makes `level` the new array.
        level.reference(OctaveLevel(blitz::Range(domain.lboundRow / 2, domain.uboundRow / 2),
                                    blitz::Range(domain.lboundColumn / 2, domain.uboundColumn / 2)));
        sumBoundaryPixels(status, domain, classBit, colour, level, cells, span.sub(0.25f));
    }
    span.set(0.25f);
    ProgressSpan halving = span.sub(0.5f);
    if (cells.empty())
        return;

    pyramid.push_back(level);
    OctaveCellList coarserCells;
    float remaining = 1.0f;
    while (std::max(level.extent(0), level.extent(1)) >= 2) {
        level.reference(halveLevel(level, cells, coarserCells));
        pyramid.push_back(level);
        cells.swap(coarserCells);
        coarserCells.clear();
        remaining *= 0.5f;
        halving.set(1.0f - remaining);
    }
    span.set(1.0f);
}

template void buildOctavePyramid<ImagePixel8>(const blitz::Array<StatusByte, 2>&, const IndexRect&, StatusByte,
                                              OctavePyramid&, const blitz::Array<ImagePixel8, 2>&, ProgressSpan);
template void buildOctavePyramid<ImagePixel16>(const blitz::Array<StatusByte, 2>&, const IndexRect&, StatusByte,
                                               OctavePyramid&, const blitz::Array<ImagePixel16, 2>&, ProgressSpan);

OctaveLevel halveLevel(const OctaveLevel& level, const OctaveCellList& cells, OctaveCellList& coarserCells)
{
    OctaveLevel coarser = zeroLevel(level.lbound(0) / 2, level.lbound(1) / 2, level.ubound(0) / 2, level.ubound(1) / 2);
    for (const IndexPoint& c : cells) {
        OctaveCell& parent = coarser(c.row / 2, c.column / 2);
        if (parent[3] == 0.0f)
            coarserCells.push_back({c.row / 2, c.column / 2});
        parent += level(c.row, c.column);
    }
    return coarser;
}

OctaveCell octavePyramidSample(float x, float y, const OctavePyramid& pyramid)
{
    OctaveCell sum(0.0f);
    float size = 1.0f;
    for (const OctaveLevel& level : pyramid) {
        size *= 2.0f;
        const float fx = cellFraction(x, size);
        const float fy = cellFraction(y, size);
        const float gx = 1.0f - fx;
        const float gy = 1.0f - fy;
        const float inverse = 1.0f / size;
        const int i0 = clampedIndex(x * inverse - 0.5f, level.lbound(0), level.ubound(0));
        const int i1 = clampedIndex(x * inverse + 0.5f, level.lbound(0), level.ubound(0));
        const int j0 = clampedIndex(y * inverse - 0.5f, level.lbound(1), level.ubound(1));
        const int j1 = clampedIndex(y * inverse + 0.5f, level.lbound(1), level.ubound(1));
        const float weight = 1.0f / (size * size * size * size);
        for (int c = 0; c < 4; ++c)
            sum[c] += (gx * gy * level(i0, j0)[c] + fx * gy * level(i1, j0)[c] + gx * fy * level(i0, j1)[c] +
                       fx * fy * level(i1, j1)[c]) *
                      weight;
        // Enough boundary pixels gathered: the weighted count scaled back to this level.
        if (sum[3] * size * size * size > 2.0f)
            return sum;
    }
    return sum;
}
