#include "engine/analysis/classification/GradientUpdater.h"

#include "engine/analysis/classification/CellInterpolation.h"
#include "engine/base/PageBlitzArray.h"
#include "engine/base/ReplicateBorder.h"
#include "engine/base/RowBands.h"
#include "engine/base/WorkerThreads.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace classification {
namespace {

// Upper score, then lower score, of one square.
using SquareScores = blitz::TinyVector<float, 2>;

struct ScoreSums {
    float peaks = 0.0f;   // sum of 1 / count^2 over the peaks that the square's values reach
    float valleys = 0.0f; // the same over the valleys they cross
};

// A count of 0 (a bin emptied by normalisation) is taken as 1, so that every sum stays
// finite and its logarithm and the bytes made from it are defined.
float computeInverseSquare(std::int32_t count)
{
    const float n = float(std::max(count, 1));
    return 1.0f / (n * n);
}

// computeInverseSquare, looked up for the counts below 2^16 (nearly every count of a
// normalised histogram): the pass needs 24 of them per square, and a division is slow.
class InverseSquares {
public:
    InverseSquares() : table_(kTabled)
    {
        for (std::int32_t n = 0; n < std::int32_t(kTabled); ++n)
            table_[std::size_t(n)] = computeInverseSquare(n);
    }
    float operator()(std::int32_t count) const
    {
        return std::uint32_t(count) < kTabled ? table_[std::uint32_t(count)] : computeInverseSquare(count);
    }

private:
    static constexpr std::uint32_t kTabled = 1u << 16;
    std::vector<float> table_;
};

const InverseSquares& inverseSquares()
{
    static const InverseSquares table;
    return table;
}

// Per channel: the mode holding the square's lowest value; if the highest lies in the same
// mode, that mode's peak counts for both sums. Otherwise the range crosses one or more
// valleys, and the deepest of them (the first among equals) gives the peak and valley terms.
ScoreSums scoreCell(const CellModes& cells, int row, int column, const std::uint8_t* lo, const std::uint8_t* hi,
                    const InverseSquares& inverseSquare)
{
    ScoreSums sums;
    for (int k = 0; k < kAnalysisChannels; ++k) {
        const Histogram1D& h = cells[std::size_t(k)].histograms(row, column);
        const HistogramMode* mode = cells[std::size_t(k)].modes + h.firstMode;
        // The last mode of every histogram has valley bin 256, above every bin of a byte,
        // so neither search leaves the histogram's modes.
        const int lowBin = lo[k] >> h.shift;
        while (mode->valleyBin < lowBin)
            ++mode;
        const int highBin = hi[k] >> h.shift;
        if (highBin <= mode->valleyBin) {
            const float term = inverseSquare(mode->peakCount);
            sums.peaks += term;
            sums.valleys += term;
            continue;
        }
        const HistogramMode* deepest = mode;
        float deepestDepth = valleyDepth(*mode);
        for (const HistogramMode* next = mode + 1; next->valleyBin < highBin; ++next) {
            const float depth = valleyDepth(*next);
            if (depth > deepestDepth) {
                deepest = next;
                deepestDepth = depth;
            }
        }
        sums.peaks += inverseSquare(deepest->lowerDominantPeak);
        sums.valleys += inverseSquare(deepest->valleyCount);
    }
    return sums;
}

// The least lower score and the greatest upper score over some squares, each the first of its
// value in row order.
struct ScoreRange {
    float least;
    float greatest;

    void include(const SquareScores& s)
    {
        least = std::min(least, s[1]);
        greatest = std::max(greatest, s[0]);
    }
};

// Everything the square scoring reads, shared read-only by the workers.
struct SquareScorer {
    const CellModes& cells;
    const InverseSquares& inverseSquare;
    const blitz::Array<AnalysisPixel, 2>& image;
    blitz::Array<SquareScores, 2>& scores;
    IndexRect cellRect;
    float inverseCellSize;
    float halfInverseCellSize;
    int firstColumn;
    std::vector<CellPair> columnCells; // per column from firstColumn on

    CellPair rowCells(int y) const
    {
        return cellPairAt(y, inverseCellSize, halfInverseCellSize, cellRect.lboundRow, cellRect.uboundRow);
    }

    // The squares whose top-left pixel lies in the band, except its last row and column:
    // consecutive bands share a row, and the last row and column start no square. Returns
    // their score range, none when the band starts no square.
    std::optional<ScoreRange> scoreBand(const IndexRect& band) const
    {
        std::optional<ScoreRange> range;
        for (int y = band.lboundRow; y < band.uboundRow; ++y) {
            const CellPair rows = rowCells(y);
            for (int x = band.lboundColumn; x < band.uboundColumn; ++x) {
                const SquareScores& s = scores(y, x) = scoreSquare(y, x, rows, columnCells[std::size_t(x - firstColumn)]);
                if (range)
                    range->include(s);
                else
                    range = ScoreRange{s[1], s[0]};
            }
        }
        return range;
    }

    SquareScores scoreSquare(int y, int x, const CellPair& rows, const CellPair& columns) const
    {
        std::uint8_t lo[kAnalysisChannels];
        std::uint8_t hi[kAnalysisChannels];
        const AnalysisPixel& p00 = image(y, x);
        const AnalysisPixel& p01 = image(y, x + 1);
        const AnalysisPixel& p10 = image(y + 1, x);
        const AnalysisPixel& p11 = image(y + 1, x + 1);
        for (int k = 0; k < kAnalysisChannels; ++k) {
            lo[k] = std::min(std::min(p00[k], p01[k]), std::min(p10[k], p11[k]));
            hi[k] = std::max(std::max(p00[k], p01[k]), std::max(p10[k], p11[k]));
        }
        const ScoreSums aa = scoreCell(cells, rows.first, columns.first, lo, hi, inverseSquare);
        const ScoreSums ab = scoreCell(cells, rows.first, columns.second, lo, hi, inverseSquare);
        const ScoreSums ba = scoreCell(cells, rows.second, columns.first, lo, hi, inverseSquare);
        const ScoreSums bb = scoreCell(cells, rows.second, columns.second, lo, hi, inverseSquare);
        const float w = rows.firstWeight;
        const float v = columns.firstWeight;
        const auto blend = [w, v](float aa, float ab, float ba, float bb) {
            return -0.5f * ((1.0f - w) * ((1.0f - v) * std::log(bb) + v * std::log(ba)) +
                            w * ((1.0f - v) * std::log(ab) + v * std::log(aa)));
        };
        return SquareScores(blend(aa.peaks, ab.peaks, ba.peaks, bb.peaks),
                            blend(aa.valleys, ab.valleys, ba.valleys, bb.valleys));
    }
};

// Hands out bands of rows (sharing their boundary row) and reports the fraction of rows
// handed out so far; called with the worker pattern's mutex held.
std::optional<IndexRect> takeBand(GradientWork& work)
{
    if (work.next.row > work.last.row)
        return std::nullopt;
    const float done = work.last.row == work.start.row
                           ? 1.0f
                           : 1.0f - float(work.last.row - work.next.row) / float(work.last.row - work.start.row);
    work.passSpan.set(done);
    const IndexRect band(work.next.row, work.next.column, std::min(work.next.row + work.bandHeight, work.last.row),
                         work.last.column);
    work.next.row += work.bandHeight;
    return band;
}

void clearGradientImage(ClassificationState& state)
{
    for (int byte = 0; byte < GradientRecord::length(); ++byte)
        state.gradientImage[byte] = 0;
}

void shapeGradientImage(ClassificationState& state)
{
    const IndexRect grown = dilateRect(state.analysisRect, IndexRect(0, 0, 2, 2));
    blitz::Array<GradientRecord, 2>& image = state.gradientImage;
    if (image.extent(0) != grown.rows() || image.extent(1) != grown.columns()) {
        image.resize(int(grown.rows()), int(grown.columns()));
        adviseDense(image);
    }
    image.reindexSelf(blitz::TinyVector<int, 2>(grown.lboundRow, grown.lboundColumn));
    if (state.analysisRect.empty())
        state.gradientView.reference(blitz::Array<GradientRecord, 2>());
    else
        state.gradientView.reference(viewOf(image, state.analysisRect));
}

// Rows per work item of the spreading after the scoring.
constexpr int kBandRows = 64;

// The range of the bands' ranges, taken in row order, which picks the same squares as one
// scan in row order; none when no band holds a square.
std::optional<ScoreRange> combinedRange(const std::vector<std::optional<ScoreRange>>& bands)
{
    std::optional<ScoreRange> all;
    for (const std::optional<ScoreRange>& band : bands) {
        if (!band)
            continue;
        if (!all) {
            all = band;
        } else {
            all->least = std::min(all->least, band->least);
            all->greatest = std::max(all->greatest, band->greatest);
        }
    }
    return all;
}

// Both scores of one square as bytes over [least lower, greatest upper].
struct SquareBytes {
    std::uint8_t upper;
    std::uint8_t lower;
};

struct ScoreScale {
    float least;
    float scale;

    std::uint8_t toByte(float score) const { return std::uint8_t(int((score - least) * scale + 0.005f)); }
    SquareBytes toBytes(const SquareScores& s) const { return {toByte(s[0]), toByte(s[1])}; }
};

// Every pixel of `inner` (the analysis rectangle shrunk by one) takes the greatest upper byte
// (byte 0) and the least lower byte (byte 1) of the four squares holding it. Each band turns
// the score rows it reads into bytes as it goes.
void spreadOverFourSquares(ClassificationState& state, const blitz::Array<SquareScores, 2>& scores,
                           const ScoreScale& scale, const IndexRect& inner)
{
    blitz::Array<GradientRecord, 2>& view = state.gradientView;
    const std::size_t squareColumns = std::size_t(inner.columns()) + 1;
    forEachRowBand(inner.lboundRow, inner.uboundRow, kBandRows, [&](int, int firstRow, int lastRow) {
        std::vector<SquareBytes> above(squareColumns);
        std::vector<SquareBytes> below(squareColumns);
        const auto rowBytes = [&](int y, std::vector<SquareBytes>& bytes) {
            const SquareScores* in = &scores(y, inner.lboundColumn - 1);
            for (std::size_t x = 0; x < squareColumns; ++x)
                bytes[x] = scale.toBytes(in[x]);
        };
        rowBytes(firstRow - 1, above);
        for (int y = firstRow; y <= lastRow; ++y) {
            rowBytes(y, below);
            const SquareBytes* a = above.data();
            const SquareBytes* b = below.data();
            for (int x = inner.lboundColumn; x <= inner.uboundColumn; ++x, ++a, ++b) {
                GradientRecord& g = view(y, x);
                g[kGradientPriority] = std::max(std::max(a[0].upper, a[1].upper), std::max(b[0].upper, b[1].upper));
                g[kGradientLevel] = std::min(std::min(a[0].lower, a[1].lower), std::min(b[0].lower, b[1].lower));
            }
            above.swap(below);
        }
    });
}

} // namespace

bool updateGradient(ClassificationState& state, const CellModes& cells, bool force, ProgressSpan span)
{
    shapeGradientImage(state);
    if (!force)
        return false;

    const IndexRect r = state.analysisRect;
    const IndexRect squares(r.lboundRow, r.lboundColumn, r.uboundRow - 1, r.uboundColumn - 1);
    PageBlitzArray<SquareScores> scores(squares, PageUse::dense);
    span.set(0.1f, kGradientCheckpoint);

    const int cellSize = state.params.resolution;
    SquareScorer scorer{cells, inverseSquares(), state.analysisImage, scores.array(), domainOf(cells[0].histograms),
                        1.0f / float(cellSize), 0.5f / float(cellSize), r.lboundColumn, {}};
    for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
        scorer.columnCells.push_back(cellPairAt(x, scorer.inverseCellSize, scorer.halfInverseCellSize,
                                                scorer.cellRect.lboundColumn, scorer.cellRect.uboundColumn));

    GradientWork& work = state.gradientWork;
    work.next = work.start = IndexPoint{r.lboundRow, r.lboundColumn};
    work.last = IndexPoint{r.uboundRow, r.uboundColumn};
    work.passSpan = span.sub(0.6f);
    std::vector<std::optional<ScoreRange>> bandRanges(
        std::size_t(rowBandCount(work.start.row, work.last.row, work.bandHeight)));
    runWorkerThreads(
        WorkerCount::onePerProcessor, [&work] { return takeBand(work); },
        [&](const IndexRect& band) {
            bandRanges[std::size_t((band.lboundRow - work.start.row) / work.bandHeight)] = scorer.scoreBand(band);
        });

    const std::optional<ScoreRange> range = combinedRange(bandRanges);
    if (!range) {
        state.gradientScale = 1.0f;
        clearGradientImage(state);
        return true;
    }
    const ScoreScale scale{range->least,
                           range->greatest == range->least ? 1.0f : 255.99f / (range->greatest - range->least)};
    state.gradientScale = scale.scale;
    span.set(0.8f);
    if (r.rows() < 3 || r.columns() < 3) {
        // No pixel has four squares around it.
        clearGradientImage(state);
        return true;
    }

    const IndexRect inner(r.lboundRow + 1, r.lboundColumn + 1, r.uboundRow - 1, r.uboundColumn - 1);
    spreadOverFourSquares(state, scores.array(), scale, inner);
    span.set(0.9f);
    replicateBorder(state.gradientImage[kGradientPriority], inner);
    replicateBorder(state.gradientImage[kGradientLevel], inner);
    return true;
}

} // namespace classification
