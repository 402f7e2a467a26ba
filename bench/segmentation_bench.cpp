// Times the per-pixel segmentation passes on a 4-megapixel analysis image of textured
// regions (cell size 2, overlap 1): the gradient pass, the edge width map, the segment
// labelling and the region clean-up. The cell histograms and modes are built once first.
#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/analysis/classification/FinalSegmentation.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/state/ClassificationState.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kSize = 2000;

double millisecondsOf(const auto& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    blitz::Array<ImagePixel8, 2> image(1, 1);
    ClassificationState state(image, nullptr, true);
    const IndexRect r(0, 0, kSize - 1, kSize - 1);
    state.analysisRect = r;
    state.params.resolution = 2;
    state.params.overlap = 1;
    state.params.colourBits = 4;
    state.params.interpolation = 0;
    state.params.featureTol = 1.1f;
    state.params.imageTol = 1.5f;
    state.params.inFocusEdgeWidth = 2;
    state.analysisImage.resize(kSize, kSize);
    std::mt19937 random(5);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int k = 0; k < 6; ++k)
                state.analysisImage(y, x)[k] = std::uint8_t(((y / 97 + x / 61 + k) % 3) * 90 + int(random() % 30));

    classification::CellHistogramGrid grid;
    grid.cells.resize(blitz::Range(0, (kSize - 1) / 2), blitz::Range(0, (kSize - 1) / 2));
    std::array<std::vector<classification::HistogramMode>, 6> modes;
    classification::CellModes cells;
    const double histograms = millisecondsOf([&] {
        for (int c = 0; c < 6; ++c) {
            blitz::Array<AnalysisPixel, 2> analysis = state.analysisImage;
            classification::buildChannelHistograms(grid, c, analysis[c], r, {4, 0, 2, 1, 4}, ProgressSpan());
            classification::watershedFirst(true, 1.1f, 1.1f, grid.channel(c), modes[std::size_t(c)], ProgressSpan());
            cells[std::size_t(c)].refer(grid.channel(c), modes[std::size_t(c)].data());
        }
    });
    const double gradient = millisecondsOf([&] { classification::updateGradient(state, cells, true, ProgressSpan()); });
    const double widths = millisecondsOf([&] { classification::buildEdgeWidthMap(state, cells, true, ProgressSpan()); });
    const double labels = millisecondsOf([&] { classification::labelSegments(state, true, ProgressSpan()); });
    const std::int32_t rawLabels = state.segmentCount;
    const double cleanup = millisecondsOf([&] { classification::postProcessRegions(state); });
    std::printf("%d x %d: cell histograms and modes %.0f ms, gradient %.0f ms, edge widths %.0f ms, "
                "labelling %.0f ms (%d labels), clean-up %.0f ms (%d segments)\n",
                kSize, kSize, histograms, gradient, widths, labels, rawLabels, cleanup, state.segmentCount);
    return 0;
}
