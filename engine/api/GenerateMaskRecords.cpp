/*
 * Decides whether the caller's images, patches and edges can be used, and turns patches and edges
 * into engine records. The conversions index the caller's arrays without testing them, so
 * recordsReadable must pass first. Patch masks stay shared with the caller while edge points are
 * copied, changing from (x, y) to (row, column).
 */
#include "engine/api/GenerateMaskRecords.h"

#include "engine/blending/GenerateMask.h"
#include "engine/session/LmInImage.h"
#include "engine/session/MaskDomain.h"

namespace {

constexpr int kMembraneMethod = 3;
constexpr int kPaletteMethod = 1;

// Rounds up, in 64 bits so that a side near the 32-bit limit cannot overflow.
std::int64_t reducedSide(std::int32_t side, int factor) { return (std::int64_t(side) + factor - 1) / factor; }

} // namespace

std::optional<int> outputScale(std::int32_t outputWidth, std::int32_t outputHeight, std::int32_t statusWidth,
                               std::int32_t statusHeight)
{
    // The smallest fitting factor wins: 1x1 against 1x1 fits all four and gives 1. A 1001x700
    // output with a 251x175 status image gives 4.
    for (const int factor : {1, 2, 4, 8})
        if (reducedSide(outputWidth, factor) == statusWidth && reducedSide(outputHeight, factor) == statusHeight)
            return factor;
    return std::nullopt;
}

bool imagesFitTogether(const LmImage& output, const LmImage& source)
{
    const bool knownFormat = source.format >= LmFormatRgba8 && source.format <= LmFormatRgba16Half;
    return knownFormat && output.format == source.format && output.width == source.width &&
           output.height == source.height && describesReadablePixels(output) && describesReadablePixels(source);
}

bool recordsReadable(const LmForcedEdge* edges, std::int32_t edgeCount, const LmRegionOptions* regions,
                     std::int32_t regionCount)
{
    if (edgeCount < 0 || regionCount < 0 || (edgeCount > 0 && !edges) || (regionCount > 0 && !regions))
        return false;
    // An edge with no vertices passes here; strokesOf drops it.
    for (std::int32_t k = 0; k < edgeCount; ++k)
        if (edges[k].count < 0 || (edges[k].count > 0 && !edges[k].points))
            return false;
    for (std::int32_t k = 0; k < regionCount; ++k)
        if (!placedImageReadable(regions[k].area))
            return false;
    return true;
}

BlendRegion blendRegionOf(const LmRegionOptions& options)
{
    const LmMaskDomain domain = makeMaskArrays(options.area);
    BlendRegion region;
    region.rect = domain.rect;
    if (domain.hasMask)
        region.mask.reference(domain.mask);
    region.isTarget = options.isTarget != 0;
    region.blendRatio = clampedBlendRatio(options.blendRatio);
    region.useMembrane = options.method == kMembraneMethod;
    // `param1` fills this field and keepPaletteParam alike; the flags set from `method` tell which
    // reading applies.
    region.membraneParam = options.param1;
    region.usePalette = options.method == kPaletteMethod;
    region.keepPaletteParam = options.param1;
    region.deletePaletteParam = options.param2;
    return region;
}

std::vector<ForcedEdgeStroke> strokesOf(const LmForcedEdge* edges, std::int32_t count)
{
    std::vector<ForcedEdgeStroke> strokes;
    strokes.reserve(std::size_t(count > 0 ? count : 0));
    for (std::int32_t k = 0; k < count; ++k) {
        ForcedEdgeStroke stroke;
        stroke.width = edges[k].width;
        stroke.points.reserve(std::size_t(edges[k].count));
        for (std::int32_t i = 0; i < edges[k].count; ++i) {
            const StrokePoint p{edges[k].points[2 * i + 1], edges[k].points[2 * i]};
            // Compared with the last point kept, so A, A, B, A becomes A, B, A.
            if (stroke.points.empty() || !(stroke.points.back() == p))
                stroke.points.push_back(p);
        }
        // Vertices that all coincide collapse to one point and the edge is dropped, so there can
        // be fewer strokes than edges.
        if (stroke.points.size() >= 2)
            strokes.push_back(std::move(stroke));
    }
    return strokes;
}
