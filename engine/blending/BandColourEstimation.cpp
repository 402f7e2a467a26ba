#include "engine/blending/BandColourEstimation.h"

#include <cmath>

namespace {

// 1.5 x neighbour mean - 0.5 x own value, in single precision in this order, truncated and
// clamped to a channel value.
std::uint8_t relaxedChannel(int neighbourSum, float inverseCount, std::uint8_t own)
{
    const float t = (float(neighbourSum) * 1.5f) * inverseCount + (float(own) * -0.5f + 0.5f);
    const int v = static_cast<int>(t);
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void relaxPixel(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& labels, int i, int j)
{
    int sum[3] = {0, 0, 0};
    int counted = 0;
    for (const auto& [di, dj] : kAxisNeighbourOffsets) {
        if (labels(i + di, j + dj) == kBandExcluded)
            continue;
        const Rgb8& n = colour(i + di, j + dj);
        sum[0] += n[0];
        sum[1] += n[1];
        sum[2] += n[2];
        ++counted;
    }
    Rgb8& own = colour(i, j);
    if (counted == 0) {
        // Nothing to average over: a defined colour instead of a division by zero.
        own = std::uint8_t(0);
        return;
    }
    const float inverseCount = 1.0f / float(counted);
    for (int c = 0; c < 3; ++c)
        own[c] = relaxedChannel(sum[c], inverseCount, own[c]);
}

} // namespace

void relaxColours(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& labels, const IndexRect& domain,
                  int sweeps)
{
    if (domain.empty())
        return;
    for (int sweep = 0; sweep < sweeps; ++sweep)
        for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
            for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j)
                if (labels(i, j) == kBandEstimated)
                    relaxPixel(colour, labels, i, j);
}

int relaxSweepCount(float edgeSmoothness)
{
    // A setting outside 0..1 (or not a number) is held to the nearest end, so the
    // conversion below always sees a finite value.
    const float s = std::fmin(std::fmax(edgeSmoothness, 0.0f), 1.0f);
    return static_cast<int>(99.0f * s) + 1;
}
