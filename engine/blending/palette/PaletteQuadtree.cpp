#include "engine/blending/palette/PaletteQuadtree.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

// The index range of the coarser array whose element x / 2 holds the finer element x, for
// a finer range of extent n from b: one element per distinct x / 2.
int coarserExtent(int b, int n) { return n / 2 + 1 - ((b % 2 == 0 && n % 2 == 0) ? 1 : 0); }

blitz::Range coarserRange(int b, int n) { return blitz::Range(b / 2, b / 2 + coarserExtent(b, n) - 1); }

// How many levels buildPalettes makes over an image of this extent, from level 0 up to the
// single cell.
int levelCount(int rowBase, int rows, int columnBase, int columns)
{
    int count = 0;
    do {
        rows = coarserExtent(rowBase, rows);
        rowBase /= 2;
        columns = coarserExtent(columnBase, columns);
        columnBase /= 2;
        ++count;
    } while (rows * columns != 1);
    return count;
}

template <typename A>
blitz::Array<PaletteCell, 2> coarserCells(const A& finer)
{
    return blitz::Array<PaletteCell, 2>(coarserRange(finer.lbound(0), finer.extent(0)),
                                        coarserRange(finer.lbound(1), finer.extent(1)));
}

// For each coarser index, the first and last finer index x with x / 2 equal to it.
std::vector<std::pair<int, int>> finerBlocks(int lo, int hi)
{
    std::vector<std::pair<int, int>> blocks;
    for (int x = lo; x <= hi; ++x) {
        if (x == lo || x / 2 != (x - 1) / 2)
            blocks.emplace_back(x, x);
        else
            blocks.back().second = x;
    }
    return blocks;
}

// For each image index from `first` to `last`, trunc(index x scale) in single precision;
// throws unless every result lies in [lo, hi].
std::vector<int> statusIndices(int first, int last, float scale, int lo, int hi)
{
    std::vector<int> indices;
    indices.reserve(std::size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const int s = static_cast<int>(std::trunc(float(i) * scale));
        if (s < lo || s > hi)
            throw std::out_of_range("palette sampling: image pixel outside the status array");
        indices.push_back(s);
    }
    return indices;
}

// The cluster with the largest eigenvalue; the first of equals. None when no eigenvalue
// exceeds -DBL_MAX (a cluster whose statistics are not finite is never chosen).
template <typename T>
std::optional<std::size_t> largestEigenvalue(const std::vector<ColourCluster<T>>& clusters)
{
    std::optional<std::size_t> chosen;
    double best = -DBL_MAX;
    for (std::size_t k = 0; k < clusters.size(); ++k)
        if (clusters[k].eigenvalue > best) {
            best = clusters[k].eigenvalue;
            chosen = k;
        }
    return chosen;
}

// Splits the cluster with the largest eigenvalue, up to kMaxPaletteSplits times, until a
// split is refused.
template <typename T>
void splitRepeatedly(std::vector<ColourCluster<T>>& clusters, double minDistance)
{
    for (int turn = 0; turn < kMaxPaletteSplits; ++turn) {
        const std::optional<std::size_t> k = largestEigenvalue(clusters);
        if (!k)
            return;
        ColourCluster<T> part = splitCluster(clusters[*k], minDistance);
        if (part.empty())
            return;
        clusters.push_back(std::move(part));
    }
}

// Replaces the samples of `c` by the means, truncated to whole 8-bit steps, of its own split
// into up to 27 parts, so that the next level merges a bounded number of colours.
template <typename T>
void condenseCluster(ColourCluster<T>& c, double minDistance, std::vector<ColourCluster<T>>& parts)
{
    if (c.size() <= 1)
        return;
    parts.assign(1, ColourCluster<T>());
    parts[0].samples = std::move(c.samples);
    parts[0].sampleValues = std::move(c.sampleValues);
    clusterPrincipalAxis(parts[0]);
    splitRepeatedly(parts, minDistance);

    c.samples.clear();
    c.sampleValues.clear();
    for (const ColourCluster<T>& part : parts) {
        const Vec3 mean = clusterMean(part);
        c.append({static_cast<T>(std::trunc(mean[0])), static_cast<T>(std::trunc(mean[1])),
                  static_cast<T>(std::trunc(mean[2]))});
    }
    clusterPrincipalAxis(c);
}

// The clusters of a band of a level's cells while the band is built, laid out as in the level.
template <typename T>
struct LevelPart {
    std::vector<std::uint32_t> clusterStarts = {0};
    std::vector<ColourSample<T>> samples;
    std::vector<ColourSample<T>> representatives;

    // Stores the non-empty clusters as the cell's, and sets the cell without a parent.
    void store(PaletteCell& cell, const std::vector<ColourCluster<T>>& clusters)
    {
        cell.firstCluster = std::uint32_t(clusterStarts.size() - 1);
        cell.clusterCount = 0;
        cell.parent = nullptr;
        for (const ColourCluster<T>& c : clusters) {
            if (c.empty())
                continue;
            samples.insert(samples.end(), c.samples.begin(), c.samples.end());
            clusterStarts.push_back(std::uint32_t(samples.size()));
            representatives.push_back(representativeSample(c.samples.data(), c.samples.data() + c.size()));
            ++cell.clusterCount;
        }
    }
};

// Enough bands of cell rows to keep every processor busy while their costs differ.
constexpr int kLevelBands = 64;

// Builds a level whose cells are independent: bands of cell rows (runs of `rowBlocks`, the
// finer rows of each cell row) are built apart on the workers, each into its own pools by
// buildBand(part, firstBlock, endBlock), and joined in row order, so that the level is laid
// out as if built in one pass. `span` hears the share of the bands built.
template <typename T, typename BuildBand>
void buildInBands(PaletteLevel<T>& level, const std::vector<std::pair<int, int>>& rowBlocks,
                  const BuildBand& buildBand, ProgressSpan span)
{
    const EvenRuns bands(int(rowBlocks.size()), kLevelBands);
    std::vector<LevelPart<T>> parts(std::size_t(bands.runs));
    runPaletteItems(
        bands.runs,
        [&](int band) { buildBand(parts[std::size_t(band)], bands.first(band), bands.first(band + 1)); }, span);

    // Where each part goes in the level's pools, which take their final size at once.
    std::vector<std::size_t> sampleOffsets{0}, clusterOffsets{0};
    for (const LevelPart<T>& part : parts) {
        sampleOffsets.push_back(sampleOffsets.back() + part.samples.size());
        clusterOffsets.push_back(clusterOffsets.back() + part.representatives.size());
    }
    level.samples = PageArray<ColourSample<T>>(sampleOffsets.back());
    level.clusterStarts = PageArray<std::uint32_t>(clusterOffsets.back() + 1); // the first start is 0
    level.representatives = PageArray<ColourSample<T>>(clusterOffsets.back());
    runPaletteItems(bands.runs, [&](int band) {
        LevelPart<T>& part = parts[std::size_t(band)];
        const std::size_t sampleOffset = sampleOffsets[std::size_t(band)];
        const std::size_t clusterOffset = clusterOffsets[std::size_t(band)];
        const int firstRow = rowBlocks[std::size_t(bands.first(band))].first / 2;
        const int lastRow = rowBlocks[std::size_t(bands.first(band + 1) - 1)].first / 2;
        blitz::Array<PaletteCell, 2> cells = level.cells(blitz::Range(firstRow, lastRow), blitz::Range::all());
        for (auto it = cells.begin(); it != cells.end(); ++it)
            it->firstCluster += std::uint32_t(clusterOffset);
        std::copy(part.samples.begin(), part.samples.end(), level.samples.begin() + sampleOffset);
        for (std::size_t k = 1; k < part.clusterStarts.size(); ++k)
            level.clusterStarts[clusterOffset + k] = std::uint32_t(part.clusterStarts[k] + sampleOffset);
        std::copy(part.representatives.begin(), part.representatives.end(),
                  level.representatives.begin() + clusterOffset);
        part = LevelPart<T>();
    });
}

} // namespace

template <typename T>
ColourSample<T> representativeSample(const ColourSample<T>* first, const ColourSample<T>* last)
{
    const Vec3 mean = sampleMean(first, last);
    double best = DBL_MAX;
    ColourSample<T> chosen{};
    for (const ColourSample<T>* s = first; s != last; ++s) {
        const Vec3 e{double((*s)[0]) - mean[0], double((*s)[1]) - mean[1], double((*s)[2]) - mean[2]};
        const double d2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (d2 < best) {
            best = d2;
            chosen = *s;
        }
    }
    return chosen;
}

template <typename S>
PaletteLevel<PaletteSteps<S>> buildFinestLevel(const blitz::Array<PalettePixel<S>, 2>& image,
                                               const PaletteSampling& sampling, ProgressSpan span)
{
    using T = PaletteSteps<S>;
    PaletteLevel<T> level;
    if (image.numElements() == 0)
        return level;
    level.cells.reference(coarserCells(image));
    const StatusArray& status = *sampling.status;
    const std::vector<int> statusRows = statusIndices(image.lbound(0), image.ubound(0), sampling.rowScale,
                                                      status.lbound(0), status.ubound(0));
    const std::vector<int> statusColumns = statusIndices(image.lbound(1), image.ubound(1), sampling.colScale,
                                                         status.lbound(1), status.ubound(1));

    const int i0 = image.lbound(0), j0 = image.lbound(1);
    const auto isSample = [&](int i, int j) {
        const int s = status(statusRows[std::size_t(i - i0)], statusColumns[std::size_t(j - j0)]);
        return (s & LmStatusWorkMarkB) != 0 && (s & sampling.classMask) != 0;
    };
    const int cell0 = level.cells.lbound(1);
    const auto rowBlocks = finerBlocks(image.lbound(0), image.ubound(0));
    buildInBands(level, rowBlocks, [&](LevelPart<T>& part, int firstBlock, int endBlock) {
        const int firstRow = rowBlocks[std::size_t(firstBlock)].first;
        const int lastRow = rowBlocks[std::size_t(endBlock - 1)].second;
        // The part's pools take their final size at once (a growing pool is copied anew with
        // every doubling): one sample per sample pixel, at most one cluster per cell.
        std::size_t sampleCount = 0;
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = j0; j <= image.ubound(1); ++j)
                sampleCount += isSample(i, j) ? 1 : 0;
        const std::size_t cellCount = std::size_t(endBlock - firstBlock) * std::size_t(level.cells.extent(1));
        part.samples.reserve(sampleCount);
        part.clusterStarts.reserve(cellCount + 1);
        part.representatives.reserve(cellCount);

        // One row of cells at a time: each gathers the samples of its pixels in row order.
        std::vector<std::vector<ColourCluster<T>>> gathered(std::size_t(level.cells.extent(1)),
                                                            std::vector<ColourCluster<T>>(1));
        for (int b = firstBlock; b < endBlock; ++b) {
            const auto [blockFirst, blockLast] = rowBlocks[std::size_t(b)];
            for (int i = blockFirst; i <= blockLast; ++i) {
                const PalettePixel<S>* pixel = &image(i, j0);
                for (int j = j0; j <= image.ubound(1); ++j, pixel += image.stride(1))
                    if (isSample(i, j))
                        gathered[std::size_t(j / 2 - cell0)][0].append({stepsOf((*pixel)[0], sampling.sampleScale),
                                                                         stepsOf((*pixel)[1], sampling.sampleScale),
                                                                         stepsOf((*pixel)[2], sampling.sampleScale)});
            }
            for (int c = cell0; c <= level.cells.ubound(1); ++c) {
                ColourCluster<T>& cluster = gathered[std::size_t(c - cell0)][0];
                part.store(level.cells(blockFirst / 2, c), gathered[std::size_t(c - cell0)]);
                cluster.samples.clear(); // keeps its storage for the next row of cells
                cluster.sampleValues.clear();
            }
        }
    }, span);
    return level;
}

template <typename T>
PaletteLevel<T> buildCoarserLevel(PaletteLevel<T>& finer, double minSplitDistance, ProgressSpan span)
{
    PaletteLevel<T> coarser;
    coarser.cells.reference(coarserCells(finer.cells));
    const auto rowBlocks = finerBlocks(finer.cells.lbound(0), finer.cells.ubound(0));
    const auto columnBlocks = finerBlocks(finer.cells.lbound(1), finer.cells.ubound(1));

    buildInBands(coarser, rowBlocks, [&](LevelPart<T>& part, int firstBlock, int endBlock) {
        std::vector<ColourCluster<T>> clusters, scratch;
        for (int b = firstBlock; b < endBlock; ++b) {
            const auto [firstRow, lastRow] = rowBlocks[std::size_t(b)];
            for (const auto& [firstColumn, lastColumn] : columnBlocks) {
                PaletteCell& cell = coarser.cells(firstRow / 2, firstColumn / 2);
                // The merged cluster keeps its storage from cell to cell.
                clusters.resize(1);
                ColourCluster<T>& merged = clusters[0];
                merged.samples.clear();
                merged.sampleValues.clear();
                for (int i = firstRow; i <= lastRow; ++i)
                    for (int j = firstColumn; j <= lastColumn; ++j) {
                        PaletteCell& piece = finer.cells(i, j);
                        const ClusterList<T> list = finer.clustersOf(piece);
                        for (std::uint32_t k = 0; k < list.size(); ++k)
                            for (const ColourSample<T>* s = list.begin(k); s != list.end(k); ++s)
                                merged.append(*s);
                        piece.parent = &cell;
                    }
                if (!merged.empty()) {
                    clusterPrincipalAxis(merged);
                    splitRepeatedly(clusters, minSplitDistance);
                    for (ColourCluster<T>& c : clusters)
                        condenseCluster(c, 0.5 * minSplitDistance, scratch);
                }
                part.store(cell, clusters);
            }
        }
    }, span);
    return coarser;
}

template <typename S>
void buildPalettes(PaletteLevels<PaletteSteps<S>>& levels, const blitz::Array<PalettePixel<S>, 2>& image,
                   const PaletteSampling& sampling, double minSplitDistance, ProgressSpan span)
{
    // An image without pixels would never shrink to a single cell.
    if (image.numElements() == 0)
        return;
    // Room for every level at once: a growing vector would copy the levels, whose moves are
    // not declared free of exceptions.
    levels.reserve(levels.size() +
                   std::size_t(levelCount(image.lbound(0), image.extent(0), image.lbound(1), image.extent(1))));
    levels.push_back(buildFinestLevel(image, sampling, span.sub(0.5f)));
    span.set(0.5f);

    float done = 0.5f, step = 0.25f;
    while (levels.back().cells.numElements() != 1) {
        PaletteLevel<PaletteSteps<S>> level =
            buildCoarserLevel(levels.back(), minSplitDistance, span.sub(done + step));
        levels.push_back(std::move(level));
        done += step;
        step *= 0.5f;
        span.set(done);
    }
}

template ColourSample<std::uint8_t> representativeSample(const ColourSample<std::uint8_t>*,
                                                         const ColourSample<std::uint8_t>*);
template ColourSample<float> representativeSample(const ColourSample<float>*, const ColourSample<float>*);
template struct PaletteLevel<std::uint8_t>;
template struct PaletteLevel<float>;
template PaletteLevel<std::uint8_t> buildFinestLevel(const blitz::Array<PalettePixel<std::uint8_t>, 2>&,
                                                     const PaletteSampling&, ProgressSpan);
template PaletteLevel<float> buildFinestLevel(const blitz::Array<PalettePixel<std::uint16_t>, 2>&,
                                              const PaletteSampling&, ProgressSpan);
template PaletteLevel<std::uint8_t> buildCoarserLevel(PaletteLevel<std::uint8_t>&, double, ProgressSpan);
template PaletteLevel<float> buildCoarserLevel(PaletteLevel<float>&, double, ProgressSpan);
template void buildPalettes(PaletteLevels<std::uint8_t>&, const blitz::Array<PalettePixel<std::uint8_t>, 2>&,
                            const PaletteSampling&, double, ProgressSpan);
template void buildPalettes(PaletteLevels<float>&, const blitz::Array<PalettePixel<std::uint16_t>, 2>&,
                            const PaletteSampling&, double, ProgressSpan);

} // namespace orvane::matting
