// Times the Keep and Delete distances over a 4-megapixel status array: a Keep disc inside
// Delete, with an undecided ring 60 pixels wide between them, as a wide blend band.
#include "engine/base/PixelStatus.h"
#include "engine/blending/DistanceMap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

int main()
{
    constexpr int kSize = 2000;
    StatusArray status(kSize, kSize);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const double dr = r - kSize / 2.0;
            const double dc = c - kSize / 2.0;
            const double radius = dr * dr + dc * dc;
            status(r, c) = radius < 600.0 * 600.0 ? LmStatusKeep : radius < 660.0 * 660.0 ? LmStatusUnassigned : LmStatusDelete;
        }

    double best = 1e30;
    float far = 0.0f;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const auto distances = keepDeleteDistances(status);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        far = distances(kSize / 2, kSize / 2 + 630)[0];
    }
    std::printf("%d x %d status, ring 60 wide: %8.1f ms  (mid-ring distance from Keep %.2f)\n", kSize, kSize, best,
                far);
}
