// Times each pass of the segmentation stage on a photograph's analysis image, as the stage runs
// them: the cell histograms, the mode search of the six channels, the gradient, the edge width
// map and the segment labelling. For each pass it prints the median wall-clock time and the
// least processor time of the calling thread and of all threads over `runs` runs (on a busy
// machine these say more about the work done than the wall-clock time), after the checksums of
// the gradient records and of the segment labels over the analysis rectangle before the
// clean-up, which a faster pass must not change.
// Usage: bench_segmentation_passes [photograph | "noise"] [threads, 0 = all] [runs, default 3]
#include "bench/AnalysisInput.h"
#include "bench/ProcessorTime.h"

#include "bench/AnalysisChecksums.h"

#include "engine/analysis/classification/ChannelFilterStage.h"
#include "engine/analysis/classification/FinalSegmentation.h"
#include "engine/analysis/classification/GradientUpdater.h"
#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/api/LmEngine.h"
#include "engine/base/ProcessorCount.h"
#include "engine/session/ImageSession.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPasses = 5;
constexpr std::array<const char*, kPasses> kPassNames{"cell histograms", "modes", "gradient", "edge widths",
                                                       "segment labels"};

struct Timing {
    std::vector<double> wall;
    double leastThreadCpu = 1e30;
    double leastProcessCpu = 1e30;

    void measure(const auto& run)
    {
        const double threadStart = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        run();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        leastThreadCpu = std::min(leastThreadCpu, processorSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart);
        leastProcessCpu = std::min(leastProcessCpu, processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
    }

    double medianWall() const
    {
        std::vector<double> sorted = wall;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void runPasses(ClassificationState& state, std::array<Timing, kPasses>& timings)
{
    if (!state.modeLists)
        state.modeLists = std::make_shared<classification::ModeLists>();
    classification::CellModes cells;
    timings[0].measure([&] { classification::updateHistograms(state, ProgressSpan()); });
    timings[1].measure([&] {
        std::vector<classification::ChannelModeSearch> searches;
        for (int c = 0; c < kAnalysisChannels; ++c)
            searches.push_back({state.cellGrid->channel(c), &state.modeLists->channels[std::size_t(c)], ProgressSpan()});
        classification::findModes(searches, state.params.featureTol);
    });
    for (int c = 0; c < kAnalysisChannels; ++c)
        cells[std::size_t(c)].refer(state.cellGrid->channel(c), state.modeLists->channels[std::size_t(c)].data());
    timings[2].measure([&] { classification::updateGradient(state, cells, true, ProgressSpan()); });
    timings[3].measure([&] { classification::buildEdgeWidthMap(state, cells, true, ProgressSpan()); });
    timings[4].measure([&] { classification::labelSegments(state, true, ProgressSpan()); });
}

} // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::unique_ptr<orvane::utility::ForcedProcessorCount> forced;
    if (threads > 0)
        forced = std::make_unique<orvane::utility::ForcedProcessorCount>(threads);
    QImage photo = analysisInput(argc, argv);
    if (photo.isNull())
        return 1;

    LmEngine* engine = LmInit();
    std::array<Timing, kPasses> timings;
    for (int run = 0; run < runs; ++run) {
        LmSession* session = LmBeginSession(engine, photo.width(), photo.height(), int(photo.bytesPerLine()),
                                            LmFormatRgba8, photo.bits(), nullptr, nullptr, nullptr);
        ClassificationState& state = imageSessionOf(sessionOf(session)).state;
        classification::runRancour(state);
        runPasses(state, timings);
        if (run == 0) {
            Checksum gradient, segments;
            addArray(gradient, state.gradientImage);
            addArray(segments, state.segmentLabelView);
            segments.add(state.segmentCount);
            std::printf("%d segments; checksums: gradient %016llx, segments %016llx\n", state.segmentCount,
                        static_cast<unsigned long long>(gradient.value()),
                        static_cast<unsigned long long>(segments.value()));
        }
        LmEndSession(session, nullptr, nullptr);
    }
    double wall = 0.0;
    for (int k = 0; k < kPasses; ++k) {
        std::printf("%-16s wall %.3f s (median of %d); processor time (least): calling thread %.3f s, all threads "
                    "%.3f s\n",
                    kPassNames[k], timings[k].medianWall(), runs, timings[k].leastThreadCpu, timings[k].leastProcessCpu);
        wall += timings[k].medianWall();
    }
    std::printf("sum of the medians %.3f s\n", wall);
    LmFinish(engine);
    return 0;
}
