// The per-pixel solve of the palette method: picks, from the keep palette, a foreground
// colour and, from the delete palette, a background colour such that the pixel's colour is
// best explained as a mix of the two. The candidates are the clusters of the smallest cells
// around the pixel that hold samples; while the fit is poor the search climbs to coarser
// cells and keeps the best result of all attempts.
//
// Scores are negative colour distances (less penalties for untypical samples); 0 is an
// exact fit. Colours are in the image's own channel scale.
#pragma once

#include <array>
#include <cfloat>
#include <stdexcept>
#include <vector>

#include "engine/blending/palette/ColourCluster.h"
#include "engine/blending/palette/PaletteQuadtree.h"

namespace orvane::matting {

using Colour3f = std::array<float, 3>;

// Thrown when a palette has no sample in any cell above a pixel; the text names the side:
// "Empty foreground palette" or "Empty background palette".
class EmptyPaletteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How well the segment from b (alpha 0) to f (alpha 1) explains c.
struct SegmentFit {
    float score = 0.0f; // minus the distance from c to the nearest point of the segment
    float alpha = 0.0f; // where that point lies (0 at b, 1 at f)
    Vec3 projected{};   // that point
};
SegmentFit projectOnSegment(const Vec3& f, const Vec3& b, const Vec3& c);

// The clusters of the first cell holding samples, going from the cell that contains
// (row, column) at `startLevel` up through the parent links, and that cell's level. When
// there is none, `clusters` is empty and `level` is the number of levels.
template <typename T>
struct ClusterLookup {
    ClusterList<T> clusters;
    int level = 0;
};
template <typename T>
ClusterLookup<T> clustersAt(const PaletteLevels<T>& levels, int row, int column, int startLevel);

// A foreground and background colour with their score. The colours stay (-1, -1, -1) and
// the score -FLT_MAX while no fit has been found.
struct BlendFit {
    Colour3f foreground{-1.0f, -1.0f, -1.0f};
    Colour3f background{-1.0f, -1.0f, -1.0f};
    float score = -FLT_MAX;

    bool found() const { return score > -FLT_MAX; }
};

// Working storage of the solve, reused from pixel to pixel so that the solve does not
// allocate once it has grown to the palettes' sizes.
struct SolveScratch {
    std::vector<Vec3> foregroundRepresentatives, backgroundRepresentatives;
    std::vector<double> foregroundPenalties, backgroundPenalties;
};

// The best sample pair for c: first the cluster pair whose representative samples (those
// nearest the cluster means) explain c best, then the sample pair of those two clusters
// with the best score less each sample's penalty for lying off its cluster's spread. The
// first pair wins a tie (foreground outer, background inner). `fit.score` becomes the best
// total; the colours change only when a pair is chosen. Every cluster must hold a sample.
template <typename T>
void solveBlendPixels(BlendFit& fit, const ClusterList<T>& foreground, const ClusterList<T>& background,
                      const Colour3f& c, SolveScratch& scratch);

// The per-pixel driver: solves at the cells above (row, column) from the start levels up,
// each attempt one level above the cell where the previous one found samples, until a
// score exceeds `threshold` or both sides have reached their last level; returns the best
// attempt. Throws EmptyPaletteError when a side has no sample above the pixel (the
// foreground side is tested first).
template <typename T>
BlendFit solveAcrossLevels(int row, int column, const PaletteLevels<T>& foreground, const PaletteLevels<T>& background,
                           const Colour3f& c, int foregroundStart, int backgroundStart, float threshold,
                           SolveScratch& scratch);

// The fit threshold of the pipelines: an attempt scoring above it ends the climb.
inline constexpr float kPaletteFitThreshold = -0.01f;

} // namespace orvane::matting
