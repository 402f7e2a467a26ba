// The per-pixel solve of the palette method: picks, from the keep palette, a foreground
// colour and, from the delete palette, a background colour such that the pixel's colour is
// best explained as a mix of the two. The candidates are the clusters of the smallest cells
// around the pixel that hold samples; while the fit is poor the search climbs to coarser
// cells and keeps the best result of all attempts.
//
// Scores are negative colour distances (less penalties for untypical samples); 0 is an
// exact fit. Colours are in 8-bit steps (see PaletteSteps.h), whatever the image's format.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cfloat>
#include <cmath>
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

// `chosen` when `first`, else `otherwise`, by bit masks: a branch or conditional move
// would keep the compiler from measuring several colour pairs in one vector.
inline double selectBits(bool first, double chosen, double otherwise)
{
    const std::uint64_t mask = std::uint64_t(0) - std::uint64_t(first);
    return std::bit_cast<double>((mask & std::bit_cast<std::uint64_t>(chosen)) |
                                 (~mask & std::bit_cast<std::uint64_t>(otherwise)));
}

// An end of a colour segment as a colour c sees it: its colour, the offset from it to c and
// that offset's squared length. The solve measures many segments that share an end, so each
// end is prepared once.
struct SegmentEnd {
    Vec3 colour;
    Vec3 toC;
    double squared = 0.0;
};
inline double dotProduct(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
inline SegmentEnd segmentEnd(const Vec3& e, const Vec3& c)
{
    const Vec3 toC{c[0] - e[0], c[1] - e[1], c[2] - e[2]};
    return {e, toC, dotProduct(toC, toC)};
}

// Where the point of the segment from b (alpha 0) to f (alpha 1) nearest to c lies, and the
// squared distance from c to it. Inline and without branches: the solve measures every
// colour pair of every pixel, many pairs side by side.
struct SegmentDistance {
    float alpha = 0.0f; // 0 before b, 1 beyond f
    double squared = 0.0;
};
inline SegmentDistance segmentDistance(const SegmentEnd& f, const SegmentEnd& b, const Vec3& c)
{
    const Vec3 d{f.colour[0] - b.colour[0], f.colour[1] - b.colour[1], f.colour[2] - b.colour[2]};
    const double t = float(dotProduct(b.toC, d) / dotProduct(d, d));
    const bool before = !(t >= 0.0); // also when F equals B (0 / 0)
    const bool beyond = t > 1.0;
    const Vec3 toPoint{c[0] - (b.colour[0] + t * d[0]), c[1] - (b.colour[1] + t * d[1]),
                       c[2] - (b.colour[2] + t * d[2])};
    SegmentDistance s;
    s.alpha = before ? 0.0f : beyond ? 1.0f : float(t);
    s.squared = selectBits(before, b.squared, selectBits(beyond, f.squared, dotProduct(toPoint, toPoint)));
    return s;
}
inline SegmentDistance segmentDistance(const Vec3& f, const Vec3& b, const Vec3& c)
{
    return segmentDistance(segmentEnd(f, c), segmentEnd(b, c), c);
}

// The score of a fit at a squared distance: minus the distance. It never rises as the squared
// distance grows (square root and rounding are monotonic), so the solve skips it for a pair
// no nearer than the best one so far.
inline float segmentScore(double squared) { return float(-std::sqrt(squared)); }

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

// Segment ends channel by channel, so that the distances of many segments are measured side
// by side.
struct SegmentEndColumns {
    std::vector<double> red, green, blue;       // the colours
    std::vector<double> toRed, toGreen, toBlue; // the offsets to c
    std::vector<double> squared;                // their squared lengths

    std::size_t size() const { return red.size(); }
    template <typename T>
    void assign(const ColourSample<T>* first, const ColourSample<T>* last, const Vec3& c);
};

// Working storage of the solve, reused from pixel to pixel. It starts with room for the
// largest palette cell, so the solve does not allocate.
struct SolveScratch {
    SegmentEndColumns backgrounds; // the background ends of the pairs being measured
    std::vector<double> squared; // per background: the squared distance of its segment
    std::vector<double> foregroundPenalties, backgroundPenalties;

    SolveScratch();
};

// The best sample pair for c: first the cluster pair whose representative samples (those
// nearest the cluster means, see representativeSample) explain c best, then the sample pair of those two clusters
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
