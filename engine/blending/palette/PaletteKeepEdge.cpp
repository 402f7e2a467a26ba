#include "engine/blending/palette/PaletteKeepEdge.h"

#include <algorithm>

#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/PaletteUnmix.h"
#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

using Mask = blitz::Array<std::uint8_t, 2>;

// The bands of rows that a pass over the output rectangle hands to the workers: enough for
// every processor to stay busy while the rows' costs differ.
constexpr int kRowBands = 64;

Mask maskOver(const IndexRect& r)
{
    return Mask(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// The pixels the output stage unmixes: in the pass at their nearest workspace pixel, and
// neither pure Keep nor pure Delete around it.
bool unmixedPixel(const StatusArray& status, const PaletteWorkspaceMap& map, int y, int x)
{
    const BilinearTaps& row = map.tapRow(y);
    const BilinearTaps& column = map.tapColumn(x);
    if (!inPalettePass(status(row.nearest, column.nearest)))
        return false;
    const ClassShares shares = classShares(status, row, column);
    return !isPureShare(shares.keep) && !isPureShare(shares.remove);
}

// Per step, the pixel whose original element the step's pixel holds once the completion is
// done: its `from`, or where `from` took its own element when an earlier step changed it.
std::vector<IndexPoint> stepOrigins(const std::vector<KeepEdgeStep>& steps)
{
    std::vector<IndexPoint> origins;
    origins.reserve(steps.size());
    for (const KeepEdgeStep& step : steps) {
        const auto earlier = steps.begin() + std::ptrdiff_t(origins.size());
        const auto changed = std::lower_bound(steps.begin(), earlier, step.from,
                                              [](const KeepEdgeStep& s, const IndexPoint& p) { return s.pixel < p; });
        origins.push_back(changed != earlier && changed->pixel == step.from
                              ? origins[std::size_t(changed - steps.begin())]
                              : step.from);
    }
    return origins;
}

} // namespace

std::vector<KeepEdgeStep> keepEdgeSteps(const StatusArray& status, const PaletteWorkspaceMap& map)
{
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const IndexRect& out = map.out;
    const EvenRuns bands(int(out.rows()), kRowBands);
    std::vector<std::vector<KeepEdgeStep>> parts(std::size_t(bands.runs));
    runPaletteItems(bands.runs, [&](int band) {
        for (int y = out.lboundRow + bands.first(band); y < out.lboundRow + bands.first(band + 1); ++y)
            for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
                if ((status(map.solveRow(y), map.solveColumn(x)) & LmStatusKeep) == 0)
                    continue;
                for (const auto& offset : kOffsets) {
                    const int ny = std::clamp(y + offset[0], out.lboundRow, out.uboundRow);
                    const int nx = std::clamp(x + offset[1], out.lboundColumn, out.uboundColumn);
                    if ((status(map.coverRow(ny), map.coverColumn(nx)) & LmStatusKeep) == 0) {
                        parts[std::size_t(band)].push_back({{y, x}, {ny, nx}});
                        break;
                    }
                }
            }
    });
    std::vector<KeepEdgeStep> steps;
    for (const std::vector<KeepEdgeStep>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

blitz::Array<std::uint8_t, 2> pixelsThatReachTheOutput(const StatusArray& status, const PaletteWorkspaceMap& map,
                                                       const std::vector<KeepEdgeStep>& steps)
{
    const IndexRect& out = map.out;
    Mask unmixed = maskOver(out);
    runRowBands(out, kRowBands, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
            for (int x = out.lboundColumn; x <= out.uboundColumn; ++x)
                unmixed(y, x) = unmixedPixel(status, map, y, x) ? 1 : 0;
    });
    // The pixels in some unmixed pixel's window (clamped into the rectangle): those whose
    // own window, clipped to the rectangle, holds an unmixed pixel.
    Mask reaches = maskOver(out);
    runRowBands(out, kRowBands, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const int top = std::max(y - 1, out.lboundRow), bottom = std::min(y + 1, out.uboundRow);
            for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
                const int left = std::max(x - 1, out.lboundColumn), right = std::min(x + 1, out.uboundColumn);
                std::uint8_t any = 0;
                for (int wy = top; wy <= bottom; ++wy)
                    for (int wx = left; wx <= right; ++wx)
                        any |= unmixed(wy, wx);
                reaches(y, x) = any;
            }
        }
    });
    // A window pixel's background comes from its origin, which the completion may have
    // moved; only the completion's pixels have an origin other than themselves.
    const std::vector<IndexPoint> origins = stepOrigins(steps);
    std::vector<IndexPoint> reachedOrigins;
    for (std::size_t k = 0; k < steps.size(); ++k)
        if (reaches(steps[k].pixel.row, steps[k].pixel.column))
            reachedOrigins.push_back(origins[k]);
    for (const IndexPoint& origin : reachedOrigins)
        reaches(origin.row, origin.column) = 1;
    return reaches;
}

} // namespace orvane::matting
