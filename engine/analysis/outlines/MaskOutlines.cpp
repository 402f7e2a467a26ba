#include "engine/analysis/outlines/MaskOutlines.h"

#include "engine/analysis/outlines/OutlineTracing.h"
#include "engine/analysis/outlines/PolylineSimplification.h"
#include "engine/base/IndexRect.h"

#include <cstddef>

namespace {

// Drops only the points that lie on a straight run, so the patch border keeps its pixel steps.
constexpr float kMaskSimplificationTolerance = 0.1f;

} // namespace

std::vector<IntPolyline> traceMaskOutlines(const blitz::Array<std::uint8_t, 2>& mask, ProgressSpan span)
{
    std::vector<IntPolyline> outlines;
    const IndexRect area = domainOf(mask);
    if (area.empty())
        return outlines;

    // The tracer needs a uniform frame around the area; a copy gives the mask one of zeros.
    const IndexRect framed = dilateRect(area, IndexRect(0, 0, 1, 1));
    blitz::Array<std::uint8_t, 2> copy(blitz::Range(framed.lboundRow, framed.uboundRow),
                                       blitz::Range(framed.lboundColumn, framed.uboundColumn));
    viewOf(copy, area) = mask;
    fillOutsideRect(copy, area, 0);
    traceOutlines(outlines, copy, area, span.sub(0.9f));

    std::vector<std::size_t> stack;
    stack.reserve(256);
    for (IntPolyline& outline : outlines)
        simplifyPolyline(outline, stack, kMaskSimplificationTolerance);
    span.set(1.0f);
    return outlines;
}
