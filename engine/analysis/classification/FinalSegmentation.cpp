#include "engine/analysis/classification/FinalSegmentation.h"

#include "engine/analysis/classification/CellInterpolation.h"
#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/analysis/watershed/GradientWatershed.h"
#include "engine/base/PageBlitzArray.h"
#include "engine/base/ReplicateBorder.h"
#include "engine/base/RowBands.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace classification {
namespace {

// One unit of the edge width byte in units of the smoothed width map (single precision,
// bits 0x43118a3d), and its inverse (bits 0x3be125d2).
constexpr float kWidthQuantum = std::bit_cast<float>(0x43118a3du);
constexpr float kInverseWidthQuantum = std::bit_cast<float>(0x3be125d2u);
constexpr std::int32_t kAxialStep = 70;
constexpr std::int32_t kDiagonalStep = 99;
constexpr int kRowsPerReport = 512;
// The slopes' raster passes run on one thread: they report more often.
constexpr int kSlopeRowsPerReport = 64;
constexpr int kPixelBandRows = 32;
// The parameter snapshot of the final passes follows the per-channel ones.
constexpr int kFinalPassesSnapshot = kAnalysisChannels;

// Widths in fixed point with 10 fraction bits.
struct WidthLimits {
    std::int32_t lo;
    std::int32_t hi;
};

// A cell's edge width: sqrt(squared peak distance / sum of 1 / valley count^2) over the
// channels that have a best valley, in channel values; hi when no channel has one (or every
// distance is 0). A valley count of 0 makes the sum infinite and the width 0.
std::int32_t cellWidth(const CellModes& cells, int i, int j, const WidthLimits& limits)
{
    std::int32_t squaredDistance = 0;
    float inverseValleys = 0.0f;
    bool emptyValley = false;
    for (const ChannelCellModes& channel : cells) {
        const Histogram1D& h = channel.histograms(i, j);
        if (h.bestMode == -1)
            continue;
        const HistogramMode& m = channel.modes[h.bestMode];
        squaredDistance += (m.peakDistance * m.peakDistance) << (2 * h.shift);
        if (m.valleyCount == 0) {
            emptyValley = true;
        } else {
            const float v = float(m.valleyCount);
            inverseValleys += 1.0f / (v * v);
        }
    }
    if (squaredDistance == 0)
        return limits.hi;
    const std::int32_t width = emptyValley ? 0 : std::int32_t(std::sqrt(float(squaredDistance) / inverseValleys));
    return std::min(std::max(width, limits.lo), limits.hi);
}

blitz::Array<std::int32_t, 2> cellWidths(const CellModes& cells, const WidthLimits& limits)
{
    const IndexRect c = domainOf(cells[0].histograms);
    blitz::Array<std::int32_t, 2> widths(blitz::Range(c.lboundRow, c.uboundRow),
                                         blitz::Range(c.lboundColumn, c.uboundColumn));
    for (int i = c.lboundRow; i <= c.uboundRow; ++i)
        for (int j = c.lboundColumn; j <= c.uboundColumn; ++j)
            widths(i, j) = cellWidth(cells, i, j, limits);
    return widths;
}

// The cell widths interpolated bilinearly between cell centres at every pixel of `r`, divided
// by `divisor`, in bands of rows on all processors. The reports a row-by-row loop makes (after
// each row that is a multiple of kRowsPerReport) follow on the calling thread.
void upsampleWidths(blitz::Array<std::int32_t, 2>& pixels, const blitz::Array<std::int32_t, 2>& cells,
                    const IndexRect& r, int cellSize, std::int32_t divisor, ProgressSpan span)
{
    const IndexRect c = domainOf(cells);
    const float inverseCellSize = 1.0f / float(cellSize);
    std::vector<CellPair> columnCells;
    for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
        columnCells.push_back(cellPairAt(x, inverseCellSize, 0.0f, c.lboundColumn, c.uboundColumn));
    const float rows = float(r.rows());
    forEachRowBand(r.lboundRow, r.uboundRow, kPixelBandRows, [&](int, int first, int last) {
        for (int y = first; y <= last; ++y) {
            const CellPair cy = cellPairAt(y, inverseCellSize, 0.0f, c.lboundRow, c.uboundRow);
            const float wy = cy.firstWeight;
            for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
                const CellPair& cx = columnCells[std::size_t(x - r.lboundColumn)];
                const float wx = cx.firstWeight;
                const float upper = wx * float(cells(cy.first, cx.first)) + (1.0f - wx) * float(cells(cy.first, cx.second));
                const float lower = wx * float(cells(cy.second, cx.first)) + (1.0f - wx) * float(cells(cy.second, cx.second));
                pixels(y, x) = std::int32_t(upper * wy + lower * (1.0f - wy)) / divisor;
            }
        }
    });
    for (int y = r.lboundRow; y <= r.uboundRow; ++y)
        if (y % kRowsPerReport == 0)
            span.set(float(y - r.lboundRow) / rows);
}

// Two raster passes that limit every width to its neighbours' plus the chamfer step, so the
// map rises by at most 70 per axial and 99 per diagonal step. `widths` holds one pixel of
// frame around `r`, read but never written.
void limitWidthSlopes(blitz::Array<std::int32_t, 2>& widths, const IndexRect& r, ProgressSpan forwardSpan,
                      ProgressSpan backwardSpan)
{
    const std::ptrdiff_t down = widths.stride(0);
    const std::ptrdiff_t right = widths.stride(1);
    const auto relax = [](std::int32_t& p, std::int32_t q, std::int32_t step) {
        if (q + step < p)
            p = q + step;
    };
    const float rows = float(r.rows());
    for (int y = r.lboundRow; y <= r.uboundRow; ++y) {
        std::int32_t* p = &widths(y, r.lboundColumn);
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x, p += right) {
            relax(*p, p[-right], kAxialStep);
            relax(*p, p[-down - right], kDiagonalStep);
            relax(*p, p[-down], kAxialStep);
            relax(*p, p[-down + right], kDiagonalStep);
        }
        if (y % kSlopeRowsPerReport == 0)
            forwardSpan.set(float(y - r.lboundRow) / rows);
    }
    for (int y = r.uboundRow; y >= r.lboundRow; --y) {
        std::int32_t* p = &widths(y, r.uboundColumn);
        for (int x = r.uboundColumn; x >= r.lboundColumn; --x, p -= right) {
            relax(*p, p[right], kAxialStep);
            relax(*p, p[down + right], kDiagonalStep);
            relax(*p, p[down], kAxialStep);
            relax(*p, p[down - right], kDiagonalStep);
        }
        if (y % kSlopeRowsPerReport == 0)
            backwardSpan.set(float(r.uboundRow - y) / rows);
    }
}

} // namespace

bool buildEdgeWidthMap(ClassificationState& state, const CellModes& cells, bool force, ProgressSpan span)
{
    const ClassificationParams& p = state.params;
    if (!force && state.stageParams[kFinalPassesSnapshot].inFocusEdgeWidth == p.inFocusEdgeWidth)
        return false;

    const std::int32_t window = (2 * p.overlap + 1) * p.resolution;
    const WidthLimits limits{window * p.inFocusEdgeWidth * 1024,
                             std::min(window * p.inFocusEdgeWidth * 4096, window * 255 * 1024)};
    const std::int32_t divisor = std::int32_t(std::ceil(float(window * 1024) * kInverseWidthQuantum));
    const blitz::Array<std::int32_t, 2> widthsPerCell = cellWidths(cells, limits);
    span.set(0.1f);

    const IndexRect r = state.analysisRect;
    const IndexRect framed = dilateRect(r, IndexRect(0, 0, 1, 1));
    PageBlitzArray<std::int32_t> widthPages(framed, PageUse::dense);
    blitz::Array<std::int32_t, 2>& widths = widthPages.array();
    upsampleWidths(widths, widthsPerCell, r, p.resolution, divisor, span.sub(0.5f));
    replicateBorder(widths, r);
    const ProgressSpan forwardSpan = span.sub(0.75f);
    limitWidthSlopes(widths, r, forwardSpan, span.sub(1.0f));

    blitz::Array<GradientRecord, 2> view = state.gradientView;
    state.widthView.reference(view[kGradientEdgeWidth]);
    forEachRowBand(r.lboundRow, r.uboundRow, kPixelBandRows, [&](int, int first, int last) {
        for (int y = first; y <= last; ++y)
            for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
                // At most 255 by the limits above; the bound keeps float rounding from wrapping.
                const int units = int(float(widths(y, x)) / kWidthQuantum + 0.5f);
                state.widthView(y, x) = std::uint8_t(std::min(units, 255));
            }
    });
    replicateBorder(state.gradientImage[kGradientEdgeWidth], r);
    return true;
}

bool labelSegments(ClassificationState& state, bool force, ProgressSpan span)
{
    const ClassificationParams& p = state.params;
    const ClassificationParams& snapshot = state.stageParams[kFinalPassesSnapshot];
    if (!force && snapshot.imageTol == p.imageTol && snapshot.inFocusEdgeWidth == p.inFocusEdgeWidth)
        return false;

    if (!(p.imageTol > 1.0f)) {
        state.segmentLabels.free();
        state.segmentLabelView.free();
        state.segmentCount = -1;
        return true;
    }

    const IndexRect r = state.analysisRect;
    const IndexRect grown = dilateRect(r, IndexRect(0, 0, 2, 2));
    blitz::Array<std::int32_t, 2>& labels = state.segmentLabels;
    if (labels.extent(0) != grown.rows() || labels.extent(1) != grown.columns()) {
        labels.resize(int(grown.rows()), int(grown.columns()));
        adviseDense(labels);
    }
    labels.reindexSelf(blitz::TinyVector<int, 2>(grown.lboundRow, grown.lboundColumn));
    state.segmentLabelView.reference(viewOf(labels, r));

    // The one-pixel frame around the rectangle is segment 0, the first label handed out; the
    // flood labels everything inside. The outer ring is neither written nor read. Rows are
    // marked in bands on all processors.
    PixelLabels flood;
    const IndexRect framed = dilateRect(r, IndexRect(0, 0, 1, 1));
    flood.labels.reference(viewOf(labels, framed));
    flood.take();
    forEachRowBand(framed.lboundRow, framed.uboundRow, kPixelBandRows, [&](int, int first, int last) {
        for (int y = first; y <= last; ++y) {
            const bool frameRow = y == framed.lboundRow || y == framed.uboundRow;
            for (int x = framed.lboundColumn; x <= framed.uboundColumn; ++x)
                flood.labels(y, x) = frameRow || x == framed.lboundColumn || x == framed.uboundColumn ? 0 : kUnlabelled;
        }
    });

    // Priorities are bytes, so any step offset beyond 255 acts like 255; clamping before the
    // conversion keeps a huge tolerance from overflowing.
    const float offset = std::log(p.imageTol) * state.gradientScale;
    GradientWatershedWork work(state.gradientImage, flood, std::int32_t(std::min(offset, 255.0f)));
    watershedInner(work, span.sub(1.0f));
    state.segmentCount = flood.next;
    return true;
}

} // namespace classification
