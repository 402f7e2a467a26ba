#include "engine/blending/palette/PaletteGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    IndexRect r(static_cast<std::int32_t>(float(region.lboundRow) * rowScale),
                static_cast<std::int32_t>(float(region.lboundColumn) * columnScale),
                static_cast<std::int32_t>(float(region.uboundRow + 1) * rowScale - 1.0f),
                static_cast<std::int32_t>(float(region.uboundColumn + 1) * columnScale - 1.0f));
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

BilinearTaps bilinearTaps(float p, int lo, int hi)
{
    BilinearTaps taps;
    const int below = int(std::floor(p - 0.5f));
    taps.lower = std::max(below, lo);
    taps.upper = std::min(int(std::floor(p + 0.5f)), hi);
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
        const float p = byReciprocal ? float(centre * double(reciprocal)) : float(centre / double(scale));
        taps.push_back(bilinearTaps(p, lo, hi));
    }
    return taps;
}

} // namespace orvane::matting
