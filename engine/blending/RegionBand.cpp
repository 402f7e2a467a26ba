#include "engine/blending/RegionBand.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/base/RowBands.h"
#include "engine/base/WorkerThreads.h"
#include "engine/blending/BandColourEstimation.h"
#include "engine/blending/StatusFormulas.h"

namespace {

constexpr int kSetUpBandRows = 64;
constexpr int kChamferChunkColumns = 256;


// The labels, the seeded distances and the session image's colours over r, in bands of rows
// side by side, `span` hearing the share of bands done; the frame outside r is set up by the
// caller.
void setUpBand(const blitz::Array<ImagePixel8, 2>& sessionImage, const StatusArray& status, StatusByte referenceClass,
               const IndexRect& r, ByteArray& labels, blitz::Array<std::int32_t, 2>& distance,
               blitz::Array<Rgb8, 2>& colour, ProgressSpan span)
{
    forEachRowBand(r.lboundRow, r.uboundRow, kSetUpBandRows, [&](int, int firstRow, int lastRow) {
        const IndexRect rows(firstRow, r.lboundColumn, lastRow, r.uboundColumn);
        bandLabels(viewOf(labels, rows), viewOf(status, rows), referenceClass);
        seedChamferDistance(viewOf(distance, rows), viewOf(labels, rows));
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
                const ImagePixel8& p = sessionImage(i, j);
                colour(i, j) = Rgb8(p[0], p[1], p[2]);
            }
    }, span);
}

// Waits until `passed` reaches `columns`.
void waitForColumns(const std::atomic<int>& passed, int columns)
{
    for (int seen = passed.load(std::memory_order_acquire); seen < columns; seen = passed.load(std::memory_order_acquire))
        passed.wait(seen, std::memory_order_acquire);
}

// One chamfer sweep over r, its rows side by side. A pixel reads the two rows before it in
// the sweep's order up to two columns ahead, so a row takes its columns in chunks, each once
// the row before has passed the chunk's end by two columns: every pixel sees what the plain
// raster sweep shows it. The rows are handed out in the sweep's order, so the row a row waits
// for is always under way; `span` hears the share of the rows finished.
template <ChamferSweep sweep>
void chamferSweep(const IndexRect& r, blitz::Array<std::int32_t, 2>& distance, blitz::Array<Rgb8, 2>& colour,
                  ProgressSpan span)
{
    constexpr bool forward = sweep == ChamferSweep::Forward;
    const int rows = int(r.rows());
    const int columns = int(r.columns());
    const auto rowAt = [&](int step) { return forward ? r.lboundRow + step : r.uboundRow - step; };
    const auto columnAt = [&](int step) { return forward ? r.lboundColumn + step : r.uboundColumn - step; };
    // The columns each row has passed, in the sweep's order.
    const std::unique_ptr<std::atomic<int>[]> passed(new std::atomic<int>[std::size_t(rows)]);
    for (int k = 0; k < rows; ++k)
        passed[std::size_t(k)].store(0, std::memory_order_relaxed);
    // Items are handed out from the highest down: item rows - 1 is the sweep's first row.
    runNumberedWorkItems(
        rows - 1, WorkerCount::onePerProcessor,
        [&](int item) {
            const int step = rows - 1 - item;
            const int i = rowAt(step);
            std::atomic<int>& own = passed[std::size_t(step)];
            for (int first = 0; first < columns; first += kChamferChunkColumns) {
                const int end = std::min(first + kChamferChunkColumns, columns);
                if (step > 0)
                    waitForColumns(passed[std::size_t(step) - 1], std::min(end + 2, columns));
                for (int c = first; c < end; ++c)
                    chamferColourPass<sweep>(i, columnAt(c), distance, colour);
                own.store(end, std::memory_order_release);
                own.notify_all();
            }
        },
        span);
}

} // namespace

blitz::Array<Rgb8, 2> buildRegionBand(const blitz::Array<ImagePixel8, 2>& sessionImage, const StatusArray& status,
                                      StatusByte referenceClass, float edgeSmoothness, ProgressSpan span)
{
    const IndexRect r = domainOf(status);
    if (r.empty())
        return {};
    // The two-pixel frame of excluded, unreached pixels lets the sweeps and the relaxation
    // read every neighbour without a bounds test, and never copies a colour from outside r.
    const IndexRect g = dilateRect(r, IndexRect(0, 0, 2, 2));
    const blitz::Range frameRows(g.lboundRow, g.uboundRow);
    const blitz::Range frameColumns(g.lboundColumn, g.uboundColumn);

    // The span is shared in proportion to the steps' cost, counted in relaxation sweeps: the
    // set-up about six, each chamfer sweep about three.
    const int relaxSweeps = relaxSweepCount(edgeSmoothness);
    const float sweepShare = 1.0f / float(12 + relaxSweeps);

    ByteArray labels(frameRows, frameColumns);
    fillSliceOutsideRect(labels, r, kBandExcluded);
    blitz::Array<std::int32_t, 2> distance(frameRows, frameColumns);
    fillSliceOutsideRect(distance, r, kChamferUnreached);
    blitz::Array<Rgb8, 2> colour(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    setUpBand(sessionImage, status, referenceClass, r, labels, distance, colour, span.sub(6.0f * sweepShare));
    span.set(6.0f * sweepShare);
    chamferSweep<ChamferSweep::Forward>(r, distance, colour, span.sub(9.0f * sweepShare));
    span.set(9.0f * sweepShare);
    chamferSweep<ChamferSweep::Backward>(r, distance, colour, span.sub(12.0f * sweepShare));
    span.set(12.0f * sweepShare);
    relaxColours(colour, labels, r, relaxSweeps, span.sub(1.0f));
    return colour;
}
