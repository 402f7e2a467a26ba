/*
 * Scales a workspace region to output pixels, then tabulates for every output row and column which
 * workspace pixels it reads. Rows and columns are handled separately, so a pixel's lookup is just
 * two table reads. The three mappings round differently on purpose: at scale 2, output index 2 has
 * nearest index 0 but covering index 1. classShares then combines one row entry and one column
 * entry into weights over four statuses.
 */
#include "engine/blending/palette/PaletteGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/PixelStatus.h"

namespace orvane::matting {

namespace {

void orderBounds(std::int32_t& lo, std::int32_t& hi)
{
    if (lo > hi)
        std::swap(lo, hi);
}

} // namespace

IndexRect paletteOutputRect(const IndexRect& region, float rowScale, float columnScale, const IndexRect& view)
{
    if (region.empty())
        return IndexRect();
    // The upper bound scales the far edge and steps back one pixel, so at scale 2.5 rows 2 to 3
    // give 5 to 9 and row 4 starts at 10.
    IndexRect r(static_cast<std::int32_t>(float(region.lboundRow) * rowScale),
                static_cast<std::int32_t>(float(region.lboundColumn) * columnScale),
                static_cast<std::int32_t>(float(region.uboundRow + 1) * rowScale - 1.0f),
                static_cast<std::int32_t>(float(region.uboundColumn + 1) * columnScale - 1.0f));
    // Shrinking can reverse the bounds: row 2 alone at scale 0.5 gives 1 and trunc(0.5) = 0, which
    // become 0 to 1.
    orderBounds(r.lboundRow, r.uboundRow);
    orderBounds(r.lboundColumn, r.uboundColumn);
    return intersectRect(r, view);
}

std::vector<int> nearestWorkspaceIndices(int first, int last, float scale, int lo, int hi)
{
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        indices.push_back(std::clamp(int(std::floor((double(i) + 0.5) / double(scale) - 0.5)), lo, hi));
    return indices;
}

std::vector<int> coveringWorkspaceIndices(int first, int last, float scale, int lo, int hi)
{
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        indices.push_back(std::clamp(int(std::trunc((float(i) + 0.5f) / scale)), lo, hi));
    return indices;
}

// For p = 1.25 the taps are 0 and 1 with weights 0.25 and 0.75. Only `lower` is raised to lo and
// only `upper` is cut to hi, so both stay in range only for p from lo - 0.5 to below hi + 1.5.
BilinearTaps bilinearTaps(float p, int lo, int hi)
{
    BilinearTaps taps;
    const int below = int(std::floor(p - 0.5f));
    taps.lower = std::max(below, lo);
    taps.upper = std::min(int(std::floor(p + 0.5f)), hi);
    // At a region edge both taps fall on one pixel, which then takes the whole weight.
    taps.lowerWeight = taps.lower == taps.upper ? 1.0f : float(taps.upper) + 0.5f - p;
    taps.upperWeight = 1.0f - taps.lowerWeight;
    taps.nearest = std::clamp(below, lo, hi);
    return taps;
}

std::vector<BilinearTaps> bilinearTapsOf(int first, int last, float scale, bool byReciprocal, int lo, int hi)
{
    const float reciprocal = 1.0f / scale;
    std::vector<BilinearTaps> taps;
    for (int i = first; i <= last; ++i) {
        const double centre = double(i) + 0.5;
        // Either form is rounded to float once, at the end; near a pixel boundary they can floor
        // to different taps.
        const float p = byReciprocal ? float(centre * double(reciprocal)) : float(centre / double(scale));
        taps.push_back(bilinearTaps(p, lo, hi));
    }
    return taps;
}

PaletteWorkspaceMap::PaletteWorkspaceMap(const IndexRect& out, const IndexRect& region, float rowScale,
                                         float columnScale, bool columnsByReciprocal)
    : out(out),
      solveRows(nearestWorkspaceIndices(out.lboundRow, out.uboundRow, rowScale, region.lboundRow, region.uboundRow)),
      solveColumns(nearestWorkspaceIndices(out.lboundColumn, out.uboundColumn, columnScale, region.lboundColumn,
                                           region.uboundColumn)),
      coverRows(coveringWorkspaceIndices(out.lboundRow, out.uboundRow, rowScale, region.lboundRow, region.uboundRow)),
      coverColumns(coveringWorkspaceIndices(out.lboundColumn, out.uboundColumn, columnScale, region.lboundColumn,
                                            region.uboundColumn)),
      tapRows(bilinearTapsOf(out.lboundRow, out.uboundRow, rowScale, false, region.lboundRow, region.uboundRow)),
      tapColumns(bilinearTapsOf(out.lboundColumn, out.uboundColumn, columnScale, columnsByReciprocal,
                                region.lboundColumn, region.uboundColumn))
{
}

ClassShares classShares(const StatusArray& status, const BilinearTaps& row, const BilinearTaps& column)
{
    ClassShares shares;
    const int rows[2] = {row.lower, row.upper}, columns[2] = {column.lower, column.upper};
    const float rowWeights[2] = {row.lowerWeight, row.upperWeight};
    const float columnWeights[2] = {column.lowerWeight, column.upperWeight};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            // Coinciding taps read the same status twice, but the second read has weight 0.
            const std::uint8_t s = status(rows[a], columns[b]);
            const float w = rowWeights[a] * columnWeights[b];
            if ((s & LmStatusKeep) != 0)
                shares.keep += w;
            // Tested independently of Keep: a status with neither bit adds to neither share, so
            // the two need not sum to 1.
            if ((s & LmStatusDelete) != 0)
                shares.remove += w;
        }
    return shares;
}

} // namespace orvane::matting
