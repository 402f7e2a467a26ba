// Times the segment outlines of a 4-megapixel label image with about 40,000 segments
// (jittered Voronoi cells): the bare tracing, and tracing with the default shaping.
#include "engine/analysis/outlines/OutlineTracing.h"
#include "engine/analysis/outlines/SegmentOutlines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 2000;
constexpr int kCell = 10;

blitz::Array<std::int32_t, 2> voronoiLabels()
{
    constexpr int cells = kSize / kCell;
    // The fixed seed gives the same cells on every run with one standard library, so timings of
    // two builds can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(0, kCell - 1);
    std::vector<std::pair<int, int>> seeds(cells * cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            seeds[i * cells + j] = {i * kCell + jitter(random), j * kCell + jitter(random)};

    // Indices run from -2 to 2001: a margin two pixels wide surrounds the image and keeps -1,
    // which is no segment's label, since labels start at 0.
    blitz::Array<std::int32_t, 2> labels(blitz::Range(-2, kSize + 1), blitz::Range(-2, kSize + 1));
    labels = -1;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            int best = 0;
            int bestDistance = 1 << 30;
            // Only the seeds of the pixel's own grid cell and its neighbours compete, at most
            // nine; row 57, column 203 looks at cell rows 4 to 6 and columns 19 to 21. The clamps
            // keep border pixels inside the grid.
            for (int i = std::max(0, r / kCell - 1); i <= std::min(cells - 1, r / kCell + 1); ++i)
                for (int j = std::max(0, c / kCell - 1); j <= std::min(cells - 1, c / kCell + 1); ++j) {
                    const auto [sr, sc] = seeds[i * cells + j];
                    const int distance = (sr - r) * (sr - r) + (sc - c) * (sc - c);
                    // On a tie the lower seed index wins, as the comparison is strict.
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i * cells + j;
                    }
                }
            labels(r, c) = best;
        }
    return labels;
}

template <typename Run>
double bestOfFive(Run&& run)
{
    // The minimum is kept because interference from other programs can only lengthen a run.
    double best = 1e30;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    auto labels = voronoiLabels();
    const IndexRect area(0, 0, kSize - 1, kSize - 1);

    std::size_t records = 0;
    const double tracing = bestOfFive([&] {
        // Made anew in each run, so its growth and release count in the time.
        std::vector<OutlineRecord> traced;
        traceOutlines(traced, labels, area, ProgressSpan());
        records = traced.size();
    });
    std::size_t outlines = 0;
    const double shaped = bestOfFive([&] {
        outlines = traceSegmentOutlines(labels, area, 2.0f, OutlineShaping{}, ProgressSpan()).size();
    });
    // The product is the true label count: every seed lies in its own grid cell and wins at least
    // its own pixel, at distance 0.
    std::printf("%d x %d labels, %d segments\n", kSize, kSize, (kSize / kCell) * (kSize / kCell));
    std::printf("tracing:                 %8.1f ms  (%zu borders)\n", tracing, records);
    std::printf("tracing + shaping:       %8.1f ms  (%zu outlines)\n", shaped, outlines);
}
