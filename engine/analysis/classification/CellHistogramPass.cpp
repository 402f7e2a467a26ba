#include "engine/analysis/classification/CellHistogramPass.h"

#include "engine/analysis/classification/CellHistogramBuilders.h"
#include "engine/analysis/classification/WorkerThreads.h"
#include "engine/base/ConvolveLine.h"
#include "engine/base/ReplicateBorder.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace classification {

bool cellHistogramsCurrent(const CellHistogramSettings& live, const CellHistogramSettings& snapshot)
{
    return snapshot.colourBits == live.colourBits && snapshot.histogramMode == live.histogramMode &&
           snapshot.cellSize == live.cellSize && snapshot.overlap == live.overlap &&
           (snapshot.windowParameter == live.windowParameter || snapshot.windowParameter > 2);
}

namespace {

// The pixels of cell (i, j): neighbouring cells share their boundary row and column.
IndexRect cellRect(int i, int j, int s, const IndexRect& analysisRect)
{
    return IndexRect(std::max(analysisRect.lboundRow, s * i), std::max(analysisRect.lboundColumn, s * j),
                     std::min(analysisRect.uboundRow, s * i + s), std::min(analysisRect.uboundColumn, s * j + s));
}

// One histogram of its own pixels per cell, in the settings' histogram mode.
void buildOwnCellHistograms(blitz::Array<Histogram1D, 2> cellHistograms, HistogramBinPool& pool,
                            const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& analysisRect,
                            const CellHistogramSettings& settings, ProgressSpan span)
{
    const IndexRect cells = domainOf(cellHistograms);
    const auto mode = CellHistogramMode(settings.histogramMode);
    blitz::Array<ValueRange, 2> ranges;
    if (mode == CellHistogramMode::Range || mode == CellHistogramMode::RangeFast)
        ranges.reference(buildRangeImage(channel, span));

    for (int i = cells.lboundRow; i <= cells.uboundRow; ++i)
        for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j)
            buildCellHistogram(mode, cellHistograms(i, j), channel, ranges,
                               cellRect(i, j, settings.cellSize, analysisRect), settings.colourBits, 0, pool);
}

blitz::Array<Histogram1D, 2> rebased(blitz::Array<Histogram1D, 2> a, int firstRow, int firstColumn)
{
    a.reindexSelf(blitz::TinyVector<int, 2>(firstRow, firstColumn));
    return a;
}

blitz::Array<Histogram1D, 2> transposed(const blitz::Array<Histogram1D, 2>& a) { return a.transpose(1, 0); }

// Sums the cell histograms over each cell's window of cells into `target`, first along the
// rows, then along the columns in place. Returns the cells whose whole window lies in the
// grid (the others are left for border replication).
IndexRect sumWindows(blitz::Array<Histogram1D, 2> target, HistogramBinPool& targetPool,
                     const blitz::Array<Histogram1D, 2>& cellHistograms, const CellHistogramSettings& settings)
{
    const IndexRect cells = domainOf(target);
    const int window = 2 * settings.overlap + 1;
    const int rowWindow = int(std::min<std::int64_t>(window, cells.rows()));
    const int columnWindow = int(std::min<std::int64_t>(window, cells.columns()));
    const int rowHalf = rowWindow / 2;
    const int columnHalf = columnWindow / 2;
    const HistogramParams params{settings.colourBits, 0};

    // The window ending at cell row p is stored at row p - rowHalf.
    HistogramBinPool rowLinePool;
    const IndexRect byRows = convolveLineFast(
        rebased(target, cells.lboundRow + rowHalf, cells.lboundColumn), cellHistograms, rowWindow,
        HistogramSumLineOp{params, &rowLinePool, &targetPool}, ProgressSpan());
    const IndexRect validRows(byRows.lboundRow - rowHalf, cells.lboundColumn, byRows.uboundRow - rowHalf,
                              cells.uboundColumn);

    HistogramBinPool columnLinePool;
    const blitz::Array<Histogram1D, 2> rowSums = viewOf(target, validRows);
    const IndexRect byColumns = convolveLineFast(
        transposed(rebased(rowSums, validRows.lboundRow, validRows.lboundColumn + columnHalf)), transposed(rowSums),
        columnWindow, HistogramSumLineOp{params, &columnLinePool, &targetPool}, ProgressSpan());
    return IndexRect(validRows.lboundRow, byColumns.lboundRow - columnHalf, validRows.uboundRow,
                     byColumns.uboundRow - columnHalf);
}

// Counts per value rather than per bin, keeping the first and last bin non-empty.
void normalise(Histogram1D& h)
{
    shiftBinsRight(h, h.shift);
    h.bin(h.firstBin()) = std::max(h.bin(h.firstBin()), 1);
    h.bin(h.lastBin()) = std::max(h.bin(h.lastBin()), 1);
}

} // namespace

void buildChannelHistograms(CellHistogramGrid& grid, int c, const blitz::Array<std::uint8_t, 2>& channel,
                            const IndexRect& analysisRect, const CellHistogramSettings& settings, ProgressSpan span)
{
    blitz::Array<Histogram1D, 2> target = grid.channel(c);
    HistogramBinPool& targetPool = grid.pools[std::size_t(c)];
    for (auto it = target.begin(); it != target.end(); ++it)
        it->binData = nullptr;
    targetPool.clear();

    const IndexRect cells = domainOf(target);
    HistogramBinPool cellPool;
    blitz::Array<Histogram1D, 2> cellHistograms(blitz::Range(cells.lboundRow, cells.uboundRow),
                                                blitz::Range(cells.lboundColumn, cells.uboundColumn));
    buildOwnCellHistograms(cellHistograms, cellPool, channel, analysisRect, settings, span);

    const IndexRect valid = sumWindows(target, targetPool, cellHistograms, settings);
    replicateBorder(target, valid,
                    [&](Histogram1D& t, const Histogram1D& s) { copyHistogram(t, s, targetPool); });
    for (auto it = target.begin(); it != target.end(); ++it)
        normalise(*it);
}

bool runCellHistogramWorker(ProgressSpan span, const std::function<bool(int)>& updateChannel)
{
    int next = kAnalysisChannels - 1;
    std::atomic<bool> rebuilt{false};
    runWorkerThreads(
        WorkerCount::single,
        [&]() -> std::optional<int> {
            const int channel = next;
            if (next >= 0)
                --next;
            span.set(std::min(float(kAnalysisChannels - channel) * 0.16666667f, 1.0f));
            return channel >= 0 ? std::optional<int>(channel) : std::nullopt;
        },
        [&](int channel) {
            if (updateChannel(channel))
                rebuilt = true;
        });
    return rebuilt;
}

} // namespace classification
