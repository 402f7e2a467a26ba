#include "engine/blending/palette/PaletteQuadtree.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/base/PixelStatus.h"

namespace orvane::matting {

namespace {

// The index range of the coarser array whose element x / 2 holds the finer element x, for
// a finer range of extent n from b: one element per distinct x / 2.
blitz::Range coarserRange(int b, int n)
{
    const int extent = n / 2 + 1 - ((b % 2 == 0 && n % 2 == 0) ? 1 : 0);
    return blitz::Range(b / 2, b / 2 + extent - 1);
}

template <typename T, typename A>
PaletteLevel<T> coarserLevelOf(const A& finer)
{
    return PaletteLevel<T>(coarserRange(finer.lbound(0), finer.extent(0)), coarserRange(finer.lbound(1), finer.extent(1)));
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

// Replaces the samples of `c` by the truncated means of its own split into up to 27 parts,
// so that the next level merges a bounded number of colours.
template <typename T>
void condenseCluster(ColourCluster<T>& c, double minDistance)
{
    if (c.size() <= 1)
        return;
    std::vector<ColourCluster<T>> parts(1);
    parts[0].samples = std::move(c.samples);
    parts[0].sampleValues = std::move(c.sampleValues);
    clusterPrincipalAxis(parts[0]);
    splitRepeatedly(parts, minDistance);

    c.samples.clear();
    c.sampleValues.clear();
    c.samples.reserve(parts.size());
    c.sampleValues.reserve(parts.size());
    for (const ColourCluster<T>& part : parts) {
        const Vec3 mean = clusterMean(part);
        c.append({static_cast<T>(std::trunc(mean[0])), static_cast<T>(std::trunc(mean[1])),
                  static_cast<T>(std::trunc(mean[2]))});
    }
    clusterPrincipalAxis(c);
}

// Levels hold hundreds of thousands of cells: give back the slack that growing left.
template <typename T>
void releaseSlack(std::vector<ColourCluster<T>>& clusters)
{
    for (ColourCluster<T>& c : clusters) {
        c.samples.shrink_to_fit();
        c.sampleValues.shrink_to_fit();
    }
    clusters.shrink_to_fit();
}

template <typename T>
void buildCellPalette(Quadrant<T>& cell, double minSplitDistance)
{
    splitRepeatedly(cell.clusters, minSplitDistance);
    for (ColourCluster<T>& c : cell.clusters)
        condenseCluster(c, 0.5 * minSplitDistance);
    releaseSlack(cell.clusters);
}

} // namespace

template <typename T>
bool Quadrant<T>::hasSamples() const
{
    for (const ColourCluster<T>& c : clusters)
        if (!c.empty())
            return true;
    return false;
}

template <typename T>
PaletteLevel<T> buildFinestLevel(const blitz::Array<PalettePixel<T>, 2>& image, const PaletteSampling& sampling)
{
    if (image.numElements() == 0)
        return PaletteLevel<T>();
    PaletteLevel<T> level = coarserLevelOf<T>(image);
    const StatusArray& status = *sampling.status;
    const std::vector<int> statusRows = statusIndices(image.lbound(0), image.ubound(0), sampling.rowScale,
                                                      status.lbound(0), status.ubound(0));
    const std::vector<int> statusColumns = statusIndices(image.lbound(1), image.ubound(1), sampling.colScale,
                                                         status.lbound(1), status.ubound(1));

    const int i0 = image.lbound(0), j0 = image.lbound(1);
    for (int i = i0; i <= image.ubound(0); ++i) {
        const std::uint8_t* statusRow = &status(statusRows[std::size_t(i - i0)], status.lbound(1));
        const PalettePixel<T>* pixel = &image(i, j0);
        for (int j = j0; j <= image.ubound(1); ++j, pixel += image.stride(1)) {
            const int s = statusRow[(statusColumns[std::size_t(j - j0)] - status.lbound(1)) * status.stride(1)];
            if ((s & LmWorkMarkB) != 0 && (s & sampling.classMask) != 0)
                level(i / 2, j / 2).clusters.front().append({(*pixel)[0], (*pixel)[1], (*pixel)[2]});
        }
    }
    for (auto cell = level.begin(); cell != level.end(); ++cell)
        clusterPrincipalAxis(cell->clusters.front());
    return level;
}

template <typename T>
PaletteLevel<T> buildCoarserLevel(PaletteLevel<T>& finer)
{
    PaletteLevel<T> coarser = coarserLevelOf<T>(finer);
    for (int i = finer.lbound(0); i <= finer.ubound(0); ++i)
        for (int j = finer.lbound(1); j <= finer.ubound(1); ++j) {
            Quadrant<T>& cell = finer(i, j);
            Quadrant<T>& parent = coarser(i / 2, j / 2);
            ColourCluster<T>& merged = parent.clusters.front();
            for (const ColourCluster<T>& c : cell.clusters)
                for (const ColourSample<T>& s : c.samples)
                    merged.append(s);
            cell.parent = &parent;
        }
    for (auto cell = coarser.begin(); cell != coarser.end(); ++cell)
        clusterPrincipalAxis(cell->clusters.front());
    return coarser;
}

template <typename T>
void buildPalettes(PaletteLevels<T>& levels, const blitz::Array<PalettePixel<T>, 2>& image,
                   const PaletteSampling& sampling, double minSplitDistance, ProgressSpan span)
{
    // An image without pixels would never shrink to a single cell.
    if (image.numElements() == 0)
        return;
    levels.push_back(buildFinestLevel(image, sampling));
    span.set(0.5f);

    float done = 0.5f, step = 0.25f;
    while (levels.back().numElements() != 1) {
        PaletteLevel<T> level = buildCoarserLevel(levels.back());
        for (auto cell = level.begin(); cell != level.end(); ++cell)
            if (cell->hasSamples())
                buildCellPalette(*cell, minSplitDistance);
        levels.push_back(level);
        done += step;
        step *= 0.5f;
        span.set(done);
    }
}

template struct Quadrant<std::uint8_t>;
template struct Quadrant<std::uint16_t>;
template PaletteLevel<std::uint8_t> buildFinestLevel(const blitz::Array<PalettePixel<std::uint8_t>, 2>&,
                                                     const PaletteSampling&);
template PaletteLevel<std::uint16_t> buildFinestLevel(const blitz::Array<PalettePixel<std::uint16_t>, 2>&,
                                                      const PaletteSampling&);
template PaletteLevel<std::uint8_t> buildCoarserLevel(PaletteLevel<std::uint8_t>&);
template PaletteLevel<std::uint16_t> buildCoarserLevel(PaletteLevel<std::uint16_t>&);
template void buildPalettes(PaletteLevels<std::uint8_t>&, const blitz::Array<PalettePixel<std::uint8_t>, 2>&,
                            const PaletteSampling&, double, ProgressSpan);
template void buildPalettes(PaletteLevels<std::uint16_t>&, const blitz::Array<PalettePixel<std::uint16_t>, 2>&,
                            const PaletteSampling&, double, ProgressSpan);

} // namespace orvane::matting
