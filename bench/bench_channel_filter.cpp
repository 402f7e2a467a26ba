// Times the channel-filtering stage of the analysis on a 4-megapixel image with one worker
// thread and with one per processor. Usage: bench_channel_filter [photo] (a synthetic textured
// image when no photo is given).
#include "bench/PhotoImage.h"

#include "engine/analysis/classification/ChannelFilter.h"
#include "engine/base/ProcessorCount.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Builds a textured test picture, or reads a photograph, and compares the time filterChannels
// takes on it with one thread and with the normal thread count, for two disc sizes. The generator
// is seeded with a constant, so each launch filters the same noise. main passes the same image and
// parameters to secondsToFilter twice per disc size, and the ratio of the two times is the
// speed-up.
blitz::Array<ImagePixel8, 2> syntheticImage(int rows, int columns)
{
    blitz::Array<ImagePixel8, 2> image(rows, columns);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int k = 0; k < 3; ++k) {
                const double wave = 70 * std::sin(r / (23.0 + 11 * k)) * std::cos(c / (31.0 + 7 * k));
                // Integer division gives flat blocks with sharp steps of 0, 25 or 50: r = 100, c =
                // 300, k = 1 gives (1 + 2 + 1) % 3 = 1, so 25.
                const double edge = ((r / 97 + c / 131 + k) % 3) * 25;
                image(r, c)[k] = std::uint8_t(std::clamp(int(110 + wave + edge) + noise(random), 0, 255));
            }
    return image;
}

double secondsToFilter(const blitz::Array<ImagePixel8, 2>& image, const classification::ChannelFilterParams& params)
{
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto features = classification::filterChannels(image, params);
        // Taken while features is still alive, so freeing the result is not timed.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const auto image = argc > 1 ? readPhoto(argv[1]) : syntheticImage(1600, 2560);
    // The synthetic image is never empty, so this branch is reached only when argv[1] exists.
    if (image.numElements() == 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int processors = orvane::utility::activeProcessorCount();
    std::printf("image %d x %d, %d processors (best of 3 runs)\n", image.extent(1), image.extent(0), processors);
    for (int disc : {2, 6}) {
        const classification::ChannelFilterParams params{disc, 7, 1.0f / 6};
        double one;
        {
            // The override lasts until the inner block closes, so the second measurement runs
            // without it.
            orvane::utility::ForcedProcessorCount forced(1);
            one = secondsToFilter(image, params);
        }
        const double all = secondsToFilter(image, params);
        std::printf("disc size %d: 1 thread %.3f s, %d threads %.3f s, speed-up %.2fx\n", disc, one, processors, all,
                    one / all);
    }
    return 0;
}
