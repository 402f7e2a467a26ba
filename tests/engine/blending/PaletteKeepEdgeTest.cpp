// The keep-edge completion found by the workers, and the pixels that reach the output,
// against the plain serial completion that changes an image in place in raster order.
#include "engine/blending/palette/PaletteKeepEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/base/PixelStatus.h"
#include "engine/base/ProcessorCount.h"
#include "engine/blending/palette/PaletteUnmix.h"

using namespace orvane::matting;

namespace {

using Origins = blitz::Array<IndexPoint, 2>;
using Mask = blitz::Array<std::uint8_t, 2>;

// Blitz ranges include both ends and keep their lower bound, so the array is indexed with the
// rectangle's own coordinates. An output pixel (y, x) from the map can therefore be used directly,
// without subtracting an offset.
template <typename Element>
blitz::Array<Element, 2> arrayOver(const IndexRect& r)
{
    return blitz::Array<Element, 2>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// Every pixel's own position, then the completion made in place.
Origins referenceOrigins(const StatusArray& status, const PaletteWorkspaceMap& map)
{
    // The order decides the result, because the first neighbour that qualifies wins. The first
    // four offsets point at pixels the raster scan has normally passed already, the last four at
    // pixels it has yet to reach.
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const IndexRect& out = map.out;
    Origins origin = arrayOver<IndexPoint>(out);
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x)
            origin(y, x) = IndexPoint{y, x};
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            // The pixel's own class is looked up through the solve mapping, its neighbours'
            // through the cover mapping below. The two may land on different status pixels, so a
            // pixel can be Keep here and still count as not Keep when a neighbour looks at it.
            if ((status(map.solveRow(y), map.solveColumn(x)) & LmStatusKeep) == 0)
                continue;
            for (const auto& offset : kOffsets) {
                // Clamping can turn an offset back onto the pixel itself. At the top left corner
                // (-1, -1) does so, and if the cover mapping calls that pixel not Keep, it keeps
                // its own origin and the search ends.
                const int ny = std::clamp(y + offset[0], out.lboundRow, out.uboundRow);
                const int nx = std::clamp(x + offset[1], out.lboundColumn, out.uboundColumn);
                if ((status(map.coverRow(ny), map.coverColumn(nx)) & LmStatusKeep) == 0) {
                    // Copying the neighbour's current origin rather than its position lets chains
                    // form: if Q already took R's element, a later pixel P that picks Q ends up
                    // with R. Reading from a separate unmodified copy would give Q instead.
                    origin(y, x) = origin(ny, nx);
                    break;
                }
            }
        }
    return origin;
}

// Every unmixed pixel marks its clamped 3 x 3 window and the origins of the window's pixels.
Mask referenceReaches(const StatusArray& status, const PaletteWorkspaceMap& map)
{
    const IndexRect& out = map.out;
    const Origins origin = referenceOrigins(status, map);
    Mask reaches = arrayOver<std::uint8_t>(out);
    reaches = 0;
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            const BilinearTaps& row = map.tapRow(y);
            const BilinearTaps& column = map.tapColumn(x);
            // The nearest status pixel alone decides whether the output pixel takes part: it must
            // carry WorkMarkB and not WorkMarkA. The class shares below use the full row and
            // column taps instead.
            const std::uint8_t s = status(row.nearest, column.nearest);
            if ((s & LmStatusWorkMarkB) == 0 || (s & LmStatusWorkMarkA) != 0)
                continue;
            const ClassShares shares = classShares(status, row, column);
            // A pixel wholly on the Keep or the Delete side needs no unmixing, so it makes no
            // window pixel necessary.
            if (isPureShare(shares.keep) || isPureShare(shares.remove))
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int wy = std::clamp(y + dy, out.lboundRow, out.uboundRow);
                    const int wx = std::clamp(x + dx, out.lboundColumn, out.uboundColumn);
                    reaches(wy, wx) = 1;
                    // Both the window pixel and its origin are marked, since completion may have
                    // replaced the window pixel's element with one from outside the window.
                    // Marking the window alone would miss that source.
                    reaches(origin(wy, wx).row, origin(wy, wx).column) = 1;
                }
        }
    return reaches;
}

// Blobs of Keep and Delete in a Blend sea, a few pixels settled or out of the pass.
StatusArray randomStatus(std::mt19937& random, int rows, int columns)
{
    StatusArray status(rows, columns);
    status = LmStatusWorkMarkB | LmStatusBlend;
    // A 70 x 90 array gets 6300 / 40 = 157 blobs, each a square of side 1 to 4 cut off at the
    // array's edge. Later blobs overwrite earlier ones, so Keep and Delete can also touch without
    // Blend between them.
    for (int blob = 0; blob < rows * columns / 40; ++blob) {
        const int r = int(random() % unsigned(rows)), c = int(random() % unsigned(columns));
        const int size = 1 + int(random() % 4);
        const std::uint8_t cls = random() % 2 ? LmStatusKeep : LmStatusDelete;
        for (int i = r; i < std::min(rows, r + size); ++i)
            for (int j = c; j < std::min(columns, c + size); ++j)
                status(i, j) = LmStatusWorkMarkB | cls;
    }
    // The two draws are independent, so a pixel can be settled and out of the pass at once. This
    // runs after the blobs because they assign whole status bytes and would wipe out the marks.
    for (auto it = status.begin(); it != status.end(); ++it) {
        if (random() % 50 == 0)
            *it |= LmStatusWorkMarkA;
        if (random() % 50 == 0)
            *it &= std::uint8_t(~LmStatusWorkMarkB);
    }
    return status;
}

} // namespace

TEST(PaletteKeepEdge, MatchesTheInPlaceCompletionOnAnyThreadCount)
{
    struct Case {
        float rowScale, columnScale;
        bool columnsByReciprocal;
    };
    // The scales cover equal size, whole and fractional enlargement, unequal axes and reduction,
    // with both settings of the column flag. The generator is shared, so each case also gets a
    // different status array.
    const Case cases[] = {{1.0f, 1.0f, true}, {2.0f, 2.0f, true}, {3.0f, 2.0f, false}, {1.5f, 2.5f, false},
                          {0.5f, 0.5f, true}};
    std::mt19937 random(7);
    for (const Case& k : cases) {
        const StatusArray status = randomStatus(random, 70, 90);
        const IndexRect region(3, 5, 66, 88);
        const IndexRect out =
            paletteOutputRect(region, k.rowScale, k.columnScale, IndexRect(0, 0, 1000, 1000));
        const PaletteWorkspaceMap map(out, region, k.rowScale, k.columnScale, k.columnsByReciprocal);
        // The references are computed once per case, outside the thread loop, because they run
        // serially and must hold for every thread count.
        const Origins expectedOrigins = referenceOrigins(status, map);
        const Mask expectedReaches = referenceReaches(status, map);
        for (const int threads : {1, 3, 8}) {
            const orvane::utility::ForcedProcessorCount count(threads);
            const std::vector<KeepEdgeStep> steps = keepEdgeSteps(status, map);
            Origins origins = arrayOver<IndexPoint>(out);
            // The steps are replayed on an array where each pixel holds its own position, so
            // afterwards each element tells which pixel it came from.
            for (int y = out.lboundRow; y <= out.uboundRow; ++y)
                for (int x = out.lboundColumn; x <= out.uboundColumn; ++x)
                    origins(y, x) = IndexPoint{y, x};
            completeKeepEdge(origins, steps);
            const Mask reaches = pixelsThatReachTheOutput(status, map, steps);
            for (int y = out.lboundRow; y <= out.uboundRow; ++y)
                for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
                    ASSERT_EQ(origins(y, x), expectedOrigins(y, x)) << k.rowScale << " x " << k.columnScale << " at "
                                                                    << y << "," << x << ", " << threads;
                    ASSERT_EQ(reaches(y, x), expectedReaches(y, x)) << k.rowScale << " x " << k.columnScale << " at "
                                                                    << y << "," << x << ", " << threads;
                }
            // Where the mapping lets it, a pixel takes an element the completion has already
            // changed, so that order matters.
            if (k.rowScale > 1.0f)
                EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const KeepEdgeStep& step) {
                    // A final origin that differs from the step's direct source proves that the
                    // source had itself been changed first. If the two lookups always agreed, a
                    // source would not be Keep and so would never change, and a wrong replay order
                    // would go unnoticed.
                    return expectedOrigins(step.pixel.row, step.pixel.column) != step.from;
                })) << k.rowScale << " x " << k.columnScale;
        }
    }
}
