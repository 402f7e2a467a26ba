// Time and peak memory of a whole Analyse Image on a 4-megapixel photograph through the engine
// interface (default analysis variables), with one worker thread and with all processors, and
// the time and the highest resident memory of each stage of the same analysis run stage by
// stage; every time is the median of `runs` runs, every memory figure the highest. The checksums
// of every product of the analysis follow each whole run, so a faster version can be shown to
// give the same result with any number of threads. With more than one processor the whole
// analysis builds the colour levels beside the segmentation; the stage runs take them in turn.
// Usage: bench_analyse_image [photograph | "noise"] [runs, default 3]
// "noise" is a seeded 2560 x 1600 noise image, where nearly every pixel has its own colour. A
// 16-bit PNG photograph is analysed as the working image the program makes of it.
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include "bench/AnalysisInput.h"

#include "bench/AnalysisChecksums.h"
#include "bench/PeakMemory.h"

#include "engine/analysis/classification/AnalyseImage.h"
#include "engine/analysis/classification/ChannelFilterStage.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/classification/RegionCleanup.h"
#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/api/LmEngine.h"
#include "engine/base/ProcessorCount.h"
#include "engine/session/ImageSession.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int runs = 3;

double secondsOf(const auto& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LmSession* beginSession(LmEngine* engine, QImage& photo)
{
    return LmBeginSession(engine, photo.width(), photo.height(), int(photo.bytesPerLine()), LmFormatRgba8,
                          photo.bits(), nullptr, nullptr, nullptr);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of the whole analysis.
double timeWholeAnalysis(LmEngine* engine, QImage& photo, const char* threads)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        LmSession* session = beginSession(engine, photo);
        int code = -1;
        seconds.push_back(secondsOf([&] { code = LmAnalyseImage(session, nullptr, nullptr); }));
        if (run == 0) {
            std::printf("whole Analyse Image, %s: code %d, %d outlines\n", threads, code, session->outlineCount);
            printAnalysisChecksums(threads, imageSessionOf(sessionOf(session)).state);
        }
        LmEndSession(session, nullptr, nullptr);
    }
    std::printf("whole Analyse Image, %s: %.3f s (median of %d), peak so far %ld MB\n", threads, median(seconds), runs,
                peakMegabytes());
    return median(seconds);
}

void timeStages(LmEngine* engine, QImage& photo, const char* threads)
{
    constexpr int kStages = 7;
    std::array<std::vector<double>, kStages> seconds;
    std::array<long, kStages> peaks{};
    int cellSize = 0, segments = 0;
    for (int run = 0; run < runs; ++run) {
        LmSession* session = beginSession(engine, photo);
        ClassificationState& state = imageSessionOf(sessionOf(session)).state;
        int s = 0;
        const auto stage = [&](const auto& work) {
            resetPeak();
            seconds[s].push_back(secondsOf(work));
            peaks[s] = std::max(peaks[s], peakMegabytes());
            ++s;
        };
        stage([&] { classification::runRancour(state); });
        stage([&] { classification::colourLevelsOf(state).run(ProgressSpan()); });
        // The histogram pass alone, then the whole segmentation, which builds them again because
        // the snapshots are only taken once every pass has run.
        stage([&] { classification::updateHistograms(state, ProgressSpan()); });
        stage([&] { classification::segment(state, ProgressSpan()); });
        stage([&] { classification::postProcessRegions(state); });
        stage([&] { classification::partitionClasses(state, ProgressSpan()); });
        stage([&] { classification::traceOutlines(state, ProgressSpan()); });
        cellSize = state.params.resolution;
        segments = state.segmentCount;
        LmEndSession(session, nullptr, nullptr);
    }
    std::printf("stages, %s (median of %d): filtering %.3f s, colour levels %.3f s, segmentation %.3f s (of it cell "
                "histograms %.3f s), clean-up %.3f s, partition %.3f s, outlines %.3f s; cell size %d, %d segments\n",
                threads, runs, median(seconds[0]), median(seconds[1]), median(seconds[3]), median(seconds[2]),
                median(seconds[4]), median(seconds[5]), median(seconds[6]), cellSize, segments);
    std::printf("peak memory during each stage, %s: filtering %ld MB, colour levels %ld MB, segmentation %ld MB, "
                "clean-up %ld MB, partition %ld MB, outlines %ld MB\n",
                threads, peaks[0], peaks[1], peaks[3], peaks[4], peaks[5], peaks[6]);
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
    const double all = timeWholeAnalysis(engine, photo, "all processors");
    {
        const orvane::utility::ForcedProcessorCount one(1);
        const double single = timeWholeAnalysis(engine, photo, "1 thread");
        std::printf("speed-up of the whole Analyse Image over 1 thread: %.2fx\n", single / all);
        timeStages(engine, photo, "1 thread");
    }
    timeStages(engine, photo, "all processors");
    LmFinish(engine);
    return 0;
}
