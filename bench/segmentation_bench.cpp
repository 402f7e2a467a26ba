// Times the segmentation passes on a 4-megapixel analysis image of textured regions: the
// cell histograms (as the analysis runs them, one channel after another on the histogram
// worker), the mode search, the gradient pass, the edge width map, the segment labelling and
// the region clean-up. Prints checksums of the histograms, modes and gradient bytes, which
// must not change when a pass is made faster.
// Usage: segmentation_bench [threads (0 = all)] [cell size] [overlap] [histogram mode] [colour bits]
#include "bench/CellChecksums.h"
#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/analysis/classification/FinalSegmentation.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/base/ProcessorCount.h"
#include "engine/state/ClassificationState.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kSize = 2000;

double processCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Wall-clock time of one run; the processor time of all its threads goes to `cpuTime`
// (on a busy machine the wall-clock time of several threads says little on its own).
double millisecondsOf(const auto& run, double* cpuTime = nullptr)
{
    const double cpuStart = processCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (cpuTime)
        *cpuTime = processCpuMilliseconds() - cpuStart;
    return wall;
}

// Bytes 0 and 1 of every gradient record, then the scale.
std::uint64_t gradientChecksum(const blitz::Array<GradientRecord, 2>& image, float scale)
{
    Checksum sum;
    for (int i = image.lbound(0); i <= image.ubound(0); ++i)
        for (int j = image.lbound(1); j <= image.ubound(1); ++j)
            sum.add(image(i, j)[kGradientPriority]), sum.add(image(i, j)[kGradientLevel]);
    sum.add(scale);
    return sum.value();
}

int argument(int argc, char** argv, int index, int fallback) { return argc > index ? std::atoi(argv[index]) : fallback; }

} // namespace

int main(int argc, char** argv)
{
    const int threads = argument(argc, argv, 1, 0);
    std::unique_ptr<orvane::utility::ForcedProcessorCount> forced;
    if (threads > 0)
        forced = std::make_unique<orvane::utility::ForcedProcessorCount>(threads);

    blitz::Array<ImagePixel8, 2> image(1, 1);
    ClassificationState state(image, nullptr, true);
    const IndexRect r(0, 0, kSize - 1, kSize - 1);
    state.analysisRect = r;
    state.params.resolution = argument(argc, argv, 2, 2);
    state.params.overlap = argument(argc, argv, 3, 1);
    state.params.interpolation = argument(argc, argv, 4, 0);
    state.params.colourBits = argument(argc, argv, 5, 4);
    state.params.featureTol = 1.1f;
    state.params.imageTol = 1.5f;
    state.params.inFocusEdgeWidth = 2;
    state.analysisImage.resize(kSize, kSize);
    std::mt19937 random(5);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int k = 0; k < 6; ++k)
                state.analysisImage(y, x)[k] = std::uint8_t(((y / 97 + x / 61 + k) % 3) * 90 + int(random() % 30));

    const int s = state.params.resolution;
    const classification::CellHistogramSettings settings{state.params.colourBits, state.params.interpolation, s,
                                                         state.params.overlap, 4};
    classification::CellHistogramGrid grid;
    grid.cells.resize(blitz::Range(0, (kSize - 1) / s), blitz::Range(0, (kSize - 1) / s));
    std::array<std::vector<classification::HistogramMode>, 6> modes;
    classification::CellModes cells;
    double histogramCpu = 0, modeCpu = 0, gradientCpu = 0;
    const double histograms = millisecondsOf([&] {
        classification::runCellHistogramWorker(ProgressSpan(), [&](int c) {
            const blitz::Array<AnalysisPixel, 2> analysis = state.analysisImage;
            classification::buildChannelHistograms(grid, c, analysis[c], r, settings, ProgressSpan());
            return true;
        });
    }, &histogramCpu);
    Checksum histogramSum;
    for (int c = 0; c < 6; ++c)
        addHistograms(histogramSum, grid.channel(c));

    const double modeSearch = millisecondsOf([&] {
        for (int c = 0; c < 6; ++c) {
            classification::watershedFirst(true, 1.1f, 1.1f, grid.channel(c), modes[std::size_t(c)], ProgressSpan());
            cells[std::size_t(c)].refer(grid.channel(c), modes[std::size_t(c)].data());
        }
    }, &modeCpu);
    Checksum modeSum;
    for (int c = 0; c < 6; ++c)
        addModes(modeSum, grid.channel(c), modes[std::size_t(c)]);

    const double gradient = millisecondsOf([&] { classification::updateGradient(state, cells, true, ProgressSpan()); },
                                          &gradientCpu);
    const std::uint64_t gradientSum = gradientChecksum(state.gradientImage, state.gradientScale);
    const double widths = millisecondsOf([&] { classification::buildEdgeWidthMap(state, cells, true, ProgressSpan()); });
    const double labels = millisecondsOf([&] { classification::labelSegments(state, true, ProgressSpan()); });
    const std::int32_t rawLabels = state.segmentCount;
    const double cleanup = millisecondsOf([&] { classification::postProcessRegions(state); });
    std::printf("%d x %d, %d threads, cell size %d, overlap %d, mode %d, colour bits %d\n", kSize, kSize,
                orvane::utility::activeProcessorCount(), s, state.params.overlap, state.params.interpolation,
                state.params.colourBits);
    std::printf("cell histograms %.0f ms, mode search %.0f ms, gradient %.0f ms, edge widths %.0f ms, "
                "labelling %.0f ms (%d labels), clean-up %.0f ms (%d segments)\n",
                histograms, modeSearch, gradient, widths, labels, rawLabels, cleanup, state.segmentCount);
    std::printf("processor time: cell histograms %.0f ms, mode search %.0f ms, gradient %.0f ms\n", histogramCpu,
                modeCpu, gradientCpu);
    std::printf("checksums: histograms %016llx, modes %016llx, gradient %016llx\n",
                static_cast<unsigned long long>(histogramSum.value()),
                static_cast<unsigned long long>(modeSum.value()), static_cast<unsigned long long>(gradientSum));
    return 0;
}
