// Keep and delete palettes of the palette method: for one side (Keep or Delete) a quadtree
// pyramid of cells over the image, each cell holding colour clusters made from that side's
// pixels inside it. Level 0 has one cell per 2 x 2 pixels, each further level one cell per
// 2 x 2 cells of the level below, the last level a single cell. The per-pixel solve looks up
// the smallest cell around a pixel that has samples, climbing through the parent links.
//
// A coarser cell merges the samples of its finer cells, splits them into up to 27 clusters
// and condenses every cluster into up to 27 representative colours, so the work per cell is
// bounded whatever the image size.
//
// A level spans the whole image, millions of cells on a large one, so a finished cell keeps
// only its clusters' samples, in pools shared by the level; the statistics of a cluster are
// exact sums over its samples and are recomputed from them where needed.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include "engine/base/PageArray.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/palette/ColourCluster.h"
#include "engine/blending/palette/PaletteSteps.h"

namespace orvane::matting {

// The most splits of a coarser cell's samples, and of a cluster when it is condensed: at
// most 27 clusters per cell and 27 colours per cluster.
inline constexpr int kMaxPaletteSplits = 26;

// A level's cells are set when the level is built, each by the worker that builds it; a new
// cell array is left unset, so that its pages are first written by those workers.
struct PaletteCell {
    std::uint32_t firstCluster; // index of the cell's first cluster in its level
    std::uint32_t clusterCount; // 0 while the cell has no sample; no cluster is empty
    // The cell of the next coarser level that contains this one; null on the last level.
    // Points into the next level's cell storage, which never moves while the levels are held.
    const PaletteCell* parent;

    bool hasSamples() const { return clusterCount != 0; }
};
static_assert(std::is_trivially_default_constructible_v<PaletteCell>);

// The sample of [first, last) nearest their mean (squared distance); the first of equally
// near ones. Only for a non-empty range.
template <typename T>
ColourSample<T> representativeSample(const ColourSample<T>* first, const ColourSample<T>* last);

// Clusters stored back to back: cluster k holds the samples from starts[k] up to, not
// including, starts[k + 1], and its representative sample is representatives[k].
template <typename T>
struct ClusterList {
    const ColourSample<T>* samples = nullptr;
    const std::uint32_t* starts = nullptr;
    const ColourSample<T>* representatives = nullptr;
    std::uint32_t count = 0;

    std::uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    const ColourSample<T>* begin(std::uint32_t k) const { return samples + starts[k]; }
    const ColourSample<T>* end(std::uint32_t k) const { return samples + starts[k + 1]; }
    std::uint32_t clusterSize(std::uint32_t k) const { return starts[k + 1] - starts[k]; }
};

// The pools are mapped for the level alone: their pages are first written by the workers
// that fill them, and go back to the system with the level.
template <typename T>
struct PaletteLevel {
    blitz::Array<PaletteCell, 2> cells;
    PageArray<std::uint32_t> clusterStarts; // one entry more than the level has clusters
    PageArray<ColourSample<T>> samples;
    // One per cluster, found once here rather than by every pixel that reads the cluster.
    PageArray<ColourSample<T>> representatives;

    ClusterList<T> clustersOf(const PaletteCell& cell) const
    {
        return {samples.data(), clusterStarts.data() + cell.firstCluster, representatives.data() + cell.firstCluster,
                cell.clusterCount};
    }
};

// Index 0 the finest level, the last one a single cell.
template <typename T>
using PaletteLevels = std::vector<PaletteLevel<T>>;

template <typename T>
using PalettePixel = blitz::TinyVector<T, 4>; // R, G, B and a channel that is not read

// Which pixels are samples: those whose status byte, at (trunc(row x rowScale),
// trunc(column x colScale)), has the in-pass mark and a bit of `classMask`; and how their
// colours are read into 8-bit steps (see PaletteSteps.h).
struct PaletteSampling {
    const StatusArray* status = nullptr;
    float rowScale = 1.0f;
    float colScale = 1.0f;
    int classMask = 0;
    double sampleScale = 1.0; // the image's samples per 8-bit step
};

// Level 0 from the image: one cluster per cell holding its samples in row order, in 8-bit
// steps. Throws std::out_of_range when an image pixel maps outside the status array. `span`
// hears the share of the level built while the workers build it.
template <typename S>
PaletteLevel<PaletteSteps<S>> buildFinestLevel(const blitz::Array<PalettePixel<S>, 2>& image,
                                               const PaletteSampling& sampling, ProgressSpan span = {});

// The next coarser level: each cell gathers its finer cells' samples (finer cells in row
// order, clusters and samples in order), splits them where the halves' means lie farther
// apart than `minSplitDistance` (in 8-bit steps) and condenses each cluster with half that
// distance. Sets the finer cells' parent links. `span` as for the finest level.
template <typename T>
PaletteLevel<T> buildCoarserLevel(PaletteLevel<T>& finer, double minSplitDistance, ProgressSpan span = {});

// Appends level 0 and every coarser level up to a single cell to `levels`. Reports 0.5
// after level 0, then 0.75, 0.875, ... after each coarser level. An image without pixels
// adds no level.
template <typename S>
void buildPalettes(PaletteLevels<PaletteSteps<S>>& levels, const blitz::Array<PalettePixel<S>, 2>& image,
                   const PaletteSampling& sampling, double minSplitDistance, ProgressSpan span);

} // namespace orvane::matting
