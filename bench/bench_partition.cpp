// Times the last two stages of Analyse Image on a 4-megapixel image, with one worker thread and
// with one per processor: the region clean-up of the segment labels, and the colour partition
// (every pixel's class at the partition level, then each segment's majority class), with the
// class labelling and the majority counting also timed alone. The stages before them run once,
// through the engine's own stage functions with the default analysis variables. Every figure is
// the median wall time and the least CPU time of the whole process over `runs` runs, with the
// highest resident memory while it ran; checksums of the cleaned segments, the majorities and
// the partition show that a faster version gives the same result with any number of threads.
// Usage: bench_partition [photograph | "noise"] [runs, default 5]
// "noise" is the seeded noise image of AnalysisInput.h.
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include "bench/AnalysisInput.h"
#include "bench/ProcessorTime.h"

#include "bench/AnalysisChecksums.h"
#include "bench/PeakMemory.h"

#include "engine/analysis/classification/ChannelFilterStage.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/api/LmEngine.h"
#include "engine/base/ProcessorCount.h"
#include "engine/session/ImageSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

int runs = 5;

// Wall and CPU seconds and the peak memory of the runs of one step.
struct StepTimes {
    std::vector<double> wall;
    double leastCpu = 1e30;
    long peak = 0;

    template <typename Work>
    void measure(const Work& work)
    {
        resetPeak();
        const double cpu = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        work();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        leastCpu = std::min(leastCpu, processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        peak = std::max(peak, peakMegabytes());
    }

    void print(const char* step) const
    {
        std::vector<double> sorted = wall;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-16s %.4f s wall (median of %zu), %.4f s CPU (least), peak %ld MB\n", step,
                    sorted[sorted.size() / 2], sorted.size(), leastCpu, peak);
    }
};

// Each clean-up run starts from `segmented`, the labels as the segmentation left them.
void timeLastStages(ClassificationState& state, const blitz::Array<std::int32_t, 2>& segmented,
                    std::int32_t segmentedCount, const char* threads)
{
    const int level = std::max(state.partitionLevel, 0);
    StepTimes cleanup, partition, labelling, majority;
    std::vector<std::int32_t> majorities;
    for (int run = 0; run < runs; ++run) {
        state.segmentLabels = segmented;
        state.segmentCount = segmentedCount;
        cleanup.measure([&] { classification::postProcessRegions(state); });
        partition.measure([&] { classification::partitionClasses(state, ProgressSpan()); });
        labelling.measure([&] { classification::colourLevelsOf(state).partition(state.classLabelView, level, ProgressSpan()); });
        majority.measure([&] {
            classification::countLabelPairs(majorities, state.segmentCount, state.segmentLabelView, state.classLabelView,
                                            ProgressSpan());
        });
    }
    // The partition last: the two steps after it overwrote the class labels.
    classification::partitionClasses(state, ProgressSpan());
    Checksum segments, pairs, classes;
    addArray(segments, state.segmentLabelView);
    segments.add(state.segmentCount);
    for (std::int32_t m : majorities)
        pairs.add(m);
    addArray(classes, state.classLabelView);
    classes.add(state.classCount), classes.add(state.partitionLevel);
    std::printf("%s: %d segments, %d classes at level %d\n", threads, state.segmentCount, state.classCount, level);
    cleanup.print("clean-up");
    partition.print("partition");
    labelling.print("class labelling");
    majority.print("majorities");
    std::printf("  checksums: segments %016llx, majorities %016llx, partition %016llx\n",
                static_cast<unsigned long long>(segments.value()), static_cast<unsigned long long>(pairs.value()),
                static_cast<unsigned long long>(classes.value()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
        runs = std::max(1, std::atoi(argv[2]));
    QImage photo = analysisInput(argc, argv);
    if (photo.isNull())
        return 1;
    LmEngine* engine = LmInit();
    LmSession* session = LmBeginSession(engine, photo.width(), photo.height(), int(photo.bytesPerLine()), LmFormatRgba8,
                                        photo.bits(), nullptr, nullptr, nullptr);
    ClassificationState& state = imageSessionOf(sessionOf(session)).state;
    classification::runRancour(state);
    classification::colourLevelsOf(state).run(ProgressSpan());
    classification::segment(state, ProgressSpan());
    const blitz::Array<std::int32_t, 2> segmented = state.segmentLabels.copy();
    const std::int32_t segmentedCount = state.segmentCount;
    {
        const orvane::utility::ForcedProcessorCount one(1);
        timeLastStages(state, segmented, segmentedCount, "1 thread");
    }
    timeLastStages(state, segmented, segmentedCount, "all processors");
    LmEndSession(session, nullptr, nullptr);
    LmFinish(engine);
    return 0;
}
