// Estimates of the pure foreground or background colour over a region's blend band: a
// chamfer propagation that gives every pixel the colour of its nearest known pixel, then
// over-relaxation sweeps that smooth the estimated pixels.
//
// The distance and label arrays cover the domain grown by two pixels on every side, with
// kChamferUnreached and kBandExcluded in that margin; the colour array covers the domain.
// That margin keeps every neighbour access inside the arrays.
#pragma once

#include <blitz/array.h>

#include <array>
#include <cstdint>

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"
#include "engine/blending/BlendElements.h"

// Labels of the band estimate.
inline constexpr std::uint8_t kBandEstimated = 0;
inline constexpr std::uint8_t kBandKnown = 1;
inline constexpr std::uint8_t kBandExcluded = 2;

// Distance of a pixel no known pixel has reached. A neighbour at this distance plus any step
// weight is never nearer than a distance in use, so nothing is copied out of the margin.
inline constexpr std::int32_t kChamferUnreached = (1 << 30) - 1;

// The forward sweep visits the pixels in raster order and looks at neighbours before the
// pixel; the backward sweep runs in the exact reverse order and looks at the mirror images.
enum class ChamferSweep { Forward, Backward };

struct ChamferNeighbour {
    int rowStep;
    int columnStep;
    std::int32_t weight;
};

// Axis steps weigh 34, diagonal steps 48, knight's moves 76, in the order examined: of
// several neighbours giving the same smallest distance the first one supplies the colour.
inline constexpr std::array<ChamferNeighbour, 8> kForwardChamferNeighbours = {{
    {0, -1, 34},
    {-1, -2, 76},
    {-1, -1, 48},
    {-1, 0, 34},
    {-1, 1, 48},
    {-1, 2, 76},
    {-2, -1, 76},
    {-2, 1, 76},
}};

// One chamfer step at pixel (i, j): every neighbour of the sweep that offers a strictly
// shorter distance lowers the pixel's distance and hands it the neighbour's current colour.
template <ChamferSweep sweep>
inline void chamferColourPass(int i, int j, blitz::Array<std::int32_t, 2>& distance, blitz::Array<Rgb8, 2>& colour)
{
    constexpr int direction = sweep == ChamferSweep::Forward ? 1 : -1;
    std::int32_t& own = distance(i, j);
    for (const ChamferNeighbour& n : kForwardChamferNeighbours) {
        const int ni = i + direction * n.rowStep;
        const int nj = j + direction * n.columnStep;
        const std::int32_t candidate = distance(ni, nj) + n.weight;
        if (candidate < own) {
            own = candidate;
            colour(i, j) = colour(ni, nj);
        }
    }
}

// The four axis neighbours, in the order relaxation sums them.
inline constexpr std::array<std::array<int, 2>, 4> kAxisNeighbourOffsets = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

// `sweeps` in-place raster sweeps over `domain`: each estimated pixel becomes
// 1.5 x (mean of its neighbours that are not excluded) - 0.5 x (its colour), rounded half
// up and clamped to 0..255; one without such a neighbour becomes black. Known and excluded
// pixels keep their colours. Reports the share of the sweeps done through `span`.
void relaxColours(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& labels, const IndexRect& domain,
                  int sweeps, ProgressSpan span = {});

// The number of relaxation sweeps for an Edge Smoothness of 0..1: 1 at 0, 100 at 1.
int relaxSweepCount(float edgeSmoothness);
