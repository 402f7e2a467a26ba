// Page faults and time of three whole Analyse Image runs and of each stage of one run stage by
// stage, with all processors and with one worker thread. A fault on a fresh page costs far more
// than the page's first writes on some virtual machines, so a stage's fault count shows what its
// arrays cost beside its arithmetic. The first whole run of the process faults the most: the
// allocator's heap starts empty.
// Usage: bench_stage_page_faults [photograph | "noise"]
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include "bench/AnalysisInput.h"

#include "engine/analysis/classification/AnalyseImage.h"
#include "engine/analysis/classification/ChannelFilterStage.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/api/LmEngine.h"
#include "engine/base/ProcessorCount.h"
#include "engine/session/ImageSession.h"

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace {

LmSession* beginSession(LmEngine* engine, QImage& photo)
{
    return LmBeginSession(engine, photo.width(), photo.height(), int(photo.bytesPerLine()), LmFormatRgba8,
                          photo.bits(), nullptr, nullptr, nullptr);
}

struct Usage {
    long faults;
    double cpuSeconds; // of all threads, in the program and in the system
};

Usage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return {usage.ru_minflt + usage.ru_majflt, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void measure(const char* name, const auto& work)
{
    const Usage before = usageNow();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = usageNow();
    std::printf("  %-16s %8ld faults %7.3f s, processor time %7.3f s\n", name, after.faults - before.faults, seconds,
                after.cpuSeconds - before.cpuSeconds);
}

void measureStages(LmEngine* engine, QImage& photo, const char* threads)
{
    std::printf("%s:\n", threads);
    for (int run = 0; run < 3; ++run) {
        LmSession* session = beginSession(engine, photo);
        measure("whole analysis", [&] { LmAnalyseImage(session, nullptr, nullptr); });
        LmEndSession(session, nullptr, nullptr);
    }
    LmSession* session = beginSession(engine, photo);
    ClassificationState& state = imageSessionOf(sessionOf(session)).state;
    measure("filtering", [&] { classification::runRancour(state); });
    measure("colour levels", [&] { classification::colourLevelsOf(state).run(ProgressSpan()); });
    measure("cell histograms", [&] { classification::updateHistograms(state, ProgressSpan()); });
    measure("segmentation", [&] { classification::segment(state, ProgressSpan()); });
    measure("clean-up", [&] { classification::postProcessRegions(state); });
    measure("partition", [&] { classification::partitionClasses(state, ProgressSpan()); });
    measure("outlines", [&] { classification::traceOutlines(state, ProgressSpan()); });
    LmEndSession(session, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QImage photo = analysisInput(argc, argv);
    if (photo.isNull())
        return 1;
    LmEngine* engine = LmInit();
    measureStages(engine, photo, "all processors");
    {
        const orvane::utility::ForcedProcessorCount one(1);
        measureStages(engine, photo, "1 thread");
    }
    LmFinish(engine);
    return 0;
}
