// Keep and delete palettes of the palette method: for one side (Keep or Delete) a quadtree
// pyramid of cells over the image, each cell holding colour clusters made from that side's
// pixels inside it. Level 0 has one cell per 2 x 2 pixels, each further level one cell per
// 2 x 2 cells of the level below, the last level a single cell. The per-pixel solve looks up
// the smallest cell around a pixel that has samples, climbing through the parent links.
//
// A coarser cell merges the samples of its finer cells, splits them into up to 27 clusters
// and condenses every cluster into up to 27 representative colours, so the work per cell is
// bounded whatever the image size.
#pragma once

#include <cstdint>
#include <vector>

#include <blitz/array.h>
#include <blitz/tinyvec2.h>

#include "engine/base/Progress.h"
#include "engine/blending/palette/ColourCluster.h"
#include "engine/state/StatusArrays.h"

namespace orvane::matting {

// The most clusters a coarser cell is split into, and the most colours a cluster is
// condensed to (one more than the number of splits).
inline constexpr int kMaxPaletteSplits = 26;

template <typename T>
struct Quadrant {
    // Exactly one empty cluster while the cell has no sample; otherwise only clusters that
    // hold samples.
    std::vector<ColourCluster<T>> clusters = std::vector<ColourCluster<T>>(1);
    // The cell of the next coarser level that contains this one; null on the last level
    // (and until that level is built). Points into the next level's storage, which never
    // moves while the levels are held.
    Quadrant* parent = nullptr;

    bool hasSamples() const;
};

template <typename T>
using PaletteLevel = blitz::Array<Quadrant<T>, 2>;
// Index 0 the finest level, the last one a single cell. The levels share their storage with
// any copy, so parent links stay valid while some copy of the vector holds them.
template <typename T>
using PaletteLevels = std::vector<PaletteLevel<T>>;

template <typename T>
using PalettePixel = blitz::TinyVector<T, 4>; // R, G, B and a channel that is not read

// Which pixels are samples: those whose status byte, at (trunc(row x rowScale),
// trunc(column x colScale)), has the in-pass mark and a bit of `classMask`.
struct PaletteSampling {
    const StatusArray* status = nullptr;
    float rowScale = 1.0f;
    float colScale = 1.0f;
    int classMask = 0;
};

// Level 0 from the image (an array without elements for an image without pixels). Throws std::out_of_range when an image pixel maps outside the
// status array.
template <typename T>
PaletteLevel<T> buildFinestLevel(const blitz::Array<PalettePixel<T>, 2>& image, const PaletteSampling& sampling);

// The next coarser level: every finer cell's samples gathered into the single cluster of
// its coarser cell (statistics computed), and the finer cells' parent links set.
template <typename T>
PaletteLevel<T> buildCoarserLevel(PaletteLevel<T>& finer);

// Appends level 0 and every coarser level up to a single cell to `levels`, splitting each
// coarser cell's samples where the halves' means lie farther apart than
// `minSplitDistance` (half of it when condensing). Reports 0.5 after level 0, then 0.75,
// 0.875, ... after each coarser level. An image without pixels adds no level.
template <typename T>
void buildPalettes(PaletteLevels<T>& levels, const blitz::Array<PalettePixel<T>, 2>& image,
                   const PaletteSampling& sampling, double minSplitDistance, ProgressSpan span);

} // namespace orvane::matting
