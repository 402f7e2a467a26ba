#include "engine/analysis/classification/CellHistogramPass.h"

#include "engine/analysis/classification/CellHistogramBuilders.h"
#include "engine/base/ReplicateBorder.h"
#include "engine/base/RowBands.h"
#include "engine/base/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace classification {

bool cellHistogramsCurrent(const CellHistogramSettings& live, const CellHistogramSettings& snapshot)
{
    return snapshot.colourBits == live.colourBits && snapshot.histogramMode == live.histogramMode &&
           snapshot.cellSize == live.cellSize && snapshot.overlap == live.overlap &&
           (snapshot.windowParameter == live.windowParameter || snapshot.windowParameter > 2);
}

namespace {

// Rows of cells per work item of the parallel steps: enough items to keep every worker busy.
constexpr int kBandRows = 16;

// The pixels of cell (i, j): neighbouring cells share their boundary row and column.
IndexRect cellRect(int i, int j, int s, const IndexRect& analysisRect)
{
    return IndexRect(std::max(analysisRect.lboundRow, s * i), std::max(analysisRect.lboundColumn, s * j),
                     std::min(analysisRect.uboundRow, s * i + s), std::min(analysisRect.uboundColumn, s * j + s));
}

// Builds the histogram of every cell's own pixels into `own`, band by band; each band makes
// the range image of its own pixel rows (in the range modes) and takes its bins from a pool
// of its own.
void buildOwnCellHistograms(blitz::Array<Histogram1D, 2> own, std::vector<HistogramBinPool>& pools,
                            const blitz::Array<std::uint8_t, 2>& channel, const IndexRect& analysisRect,
                            const CellHistogramSettings& settings, ProgressSpan span)
{
    const IndexRect cells = domainOf(own);
    const IndexRect pixels = domainOf(channel);
    const int s = settings.cellSize;
    const auto mode = CellHistogramMode(settings.histogramMode);
    const bool readsRanges = mode == CellHistogramMode::Range || mode == CellHistogramMode::RangeFast;
    pools.resize(std::size_t(rowBandCount(cells.lboundRow, cells.uboundRow, kBandRows)));
    forEachRowBand(cells.lboundRow, cells.uboundRow, kBandRows, [&](int band, int firstRow, int lastRow) {
        HistogramBinPool& pool = pools[std::size_t(band)];
        // A cell's range reaches one pixel row below its rectangle, so the band's range image
        // does too (where the channel has that row).
        blitz::Array<ValueRange, 2> ranges;
        if (readsRanges)
            ranges.reference(buildRangeImage(
                viewOf(channel, IndexRect(std::max(pixels.lboundRow, s * firstRow), pixels.lboundColumn,
                                          std::min(pixels.uboundRow, s * lastRow + s + 1), pixels.uboundColumn)),
                ProgressSpan()));
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j)
                buildCellHistogram(mode, own(i, j), channel, ranges, cellRect(i, j, s, analysisRect),
                                   settings.colourBits, 0, pool);
    });
    // The range images were made band by band, out of this thread: report their half-way mark
    // once they are all done.
    if (readsRanges)
        span.sub(0.1f).set(0.5f);
}

// The window of cells whose histograms make up a cell's: (2 * overlap + 1) cells each way,
// shrunk to the grid's extent. The cells of `valid` have their whole window inside the grid.
struct CellWindow {
    int rowsBefore, rowsAfter, columnsBefore, columnsAfter;
    IndexRect valid;
};

CellWindow cellWindow(const IndexRect& cells, int overlap)
{
    const int window = 2 * overlap + 1;
    const int rows = int(std::min<std::int64_t>(window, cells.rows()));
    const int columns = int(std::min<std::int64_t>(window, cells.columns()));
    CellWindow w{rows - 1 - rows / 2, rows / 2, columns - 1 - columns / 2, columns / 2, IndexRect()};
    w.valid = IndexRect(cells.lboundRow + w.rowsBefore, cells.lboundColumn + w.columnsBefore,
                        cells.uboundRow - w.rowsAfter, cells.uboundColumn - w.columnsAfter);
    return w;
}

// Gives `h` the union of the ranges of the histograms of `from` over `window`, and the bin
// width of that range; its bins are left alone.
void takeUnionRange(Histogram1D& h, const blitz::Array<Histogram1D, 2>& from, const IndexRect& window,
                    const HistogramParams& params)
{
    int low = 255;
    int high = 0;
    for (int a = window.lboundRow; a <= window.uboundRow; ++a)
        for (int b = window.lboundColumn; b <= window.uboundColumn; ++b) {
            low = std::min<int>(low, from(a, b).low);
            high = std::max<int>(high, from(a, b).high);
        }
    h.low = std::uint8_t(low);
    h.high = std::uint8_t(high);
    h.shift = std::int8_t(histogramShift(low, high, params));
}

int rangeBinCount(const Histogram1D& h) { return h.lastBin() - h.firstBin() + 1; }

// For rows firstRow..lastRow of `own` and every valid column j, the sum of own's histograms
// over the window's columns around j; the bins live in `storage`.
struct RowSums {
    blitz::Array<Histogram1D, 2> sums;
    std::vector<std::int32_t> storage;
};

void sumAlongRows(RowSums& out, const blitz::Array<Histogram1D, 2>& own, int firstRow, int lastRow,
                  const CellWindow& w, const HistogramParams& params)
{
    const IndexRect v = w.valid;
    out.sums.resize(blitz::Range(firstRow, lastRow), blitz::Range(v.lboundColumn, v.uboundColumn));
    std::size_t binTotal = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int j = v.lboundColumn; j <= v.uboundColumn; ++j) {
            Histogram1D& h = out.sums(r, j);
            takeUnionRange(h, own, IndexRect(r, j - w.columnsBefore, r, j + w.columnsAfter), params);
            binTotal += std::size_t(rangeBinCount(h));
        }
    out.storage.assign(binTotal, 0);
    std::int32_t* next = out.storage.data();
    for (int r = firstRow; r <= lastRow; ++r)
        for (int j = v.lboundColumn; j <= v.uboundColumn; ++j) {
            Histogram1D& h = out.sums(r, j);
            h.binData = next;
            next += h.binCount();
            for (int b = j - w.columnsBefore; b <= j + w.columnsAfter; ++b)
                addRebinnedInto(h, own(r, b));
        }
}

// Counts per value rather than per bin, keeping the first and last bin non-empty.
void normalise(Histogram1D& h)
{
    shiftBinsRight(h, h.shift);
    h.bin(h.firstBin()) = std::max(h.bin(h.firstBin()), 1);
    h.bin(h.lastBin()) = std::max(h.bin(h.lastBin()), 1);
}

// Every valid cell of `target` becomes the normalised sum of the own histograms of its window:
// first along the rows, then along the columns. Sums of integer counts re-bin exactly, so the
// order of the additions changes nothing. Each band takes one run of bins from `pool` and
// shares it out among its cells.
void sumWindows(blitz::Array<Histogram1D, 2> target, HistogramBinPool& pool, const blitz::Array<Histogram1D, 2>& own,
                const CellWindow& w, const HistogramParams& params)
{
    const IndexRect v = w.valid;
    std::mutex poolMutex;
    forEachRowBand(v.lboundRow, v.uboundRow, kBandRows, [&](int, int firstRow, int lastRow) {
        RowSums rows;
        sumAlongRows(rows, own, firstRow - w.rowsBefore, lastRow + w.rowsAfter, w, params);
        int binTotal = 0;
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = v.lboundColumn; j <= v.uboundColumn; ++j) {
                Histogram1D& h = target(i, j);
                takeUnionRange(h, rows.sums, IndexRect(i - w.rowsBefore, j, i + w.rowsAfter, j), params);
                binTotal += rangeBinCount(h);
            }
        std::int32_t* next;
        {
            std::lock_guard lock(poolMutex);
            next = pool.acquire(binTotal);
        }
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = v.lboundColumn; j <= v.uboundColumn; ++j) {
                Histogram1D& h = target(i, j);
                h.binData = next;
                next += h.binCount();
                std::fill_n(h.binData, h.binCount(), 0);
                for (int r = i - w.rowsBefore; r <= i + w.rowsAfter; ++r)
                    addRebinnedInto(h, rows.sums(r, j));
                normalise(h);
            }
    });
}

// Every histogram of `histograms` loses its bins, and `pool`, which held them, its storage.
void dropBins(blitz::Array<Histogram1D, 2> histograms, HistogramBinPool& pool)
{
    const IndexRect cells = domainOf(histograms);
    forEachRowBand(cells.lboundRow, cells.uboundRow, kBandRows, [&](int, int firstRow, int lastRow) {
        for (int i = firstRow; i <= lastRow; ++i) {
            Histogram1D* row = &histograms(i, cells.lboundColumn);
            for (std::int64_t j = 0; j < cells.columns(); ++j)
                row[j * histograms.stride(1)].binData = nullptr;
        }
    });
    pool.clear();
}

} // namespace

void buildChannelHistograms(CellHistogramGrid& grid, int c, const blitz::Array<std::uint8_t, 2>& channel,
                            const IndexRect& analysisRect, const CellHistogramSettings& settings, ProgressSpan span)
{
    blitz::Array<Histogram1D, 2> target = grid.channel(c);
    const IndexRect cells = domainOf(target);
    dropBins(target, grid.pools[std::size_t(c)]);
    if (cells.empty())
        return;
    blitz::Array<Histogram1D, 2> own(blitz::Range(cells.lboundRow, cells.uboundRow),
                                     blitz::Range(cells.lboundColumn, cells.uboundColumn));
    std::vector<HistogramBinPool> ownPools;
    buildOwnCellHistograms(own, ownPools, channel, analysisRect, settings, span);

    const CellWindow w = cellWindow(cells, settings.overlap);
    HistogramBinPool& targetPool = grid.pools[std::size_t(c)];
    sumWindows(target, targetPool, own, w, HistogramParams{settings.colourBits, 0});
    replicateBorder(target, w.valid,
                    [&](Histogram1D& t, const Histogram1D& s) { copyHistogram(t, s, targetPool); });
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
