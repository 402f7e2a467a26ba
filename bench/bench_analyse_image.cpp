// Time and peak memory of a whole Analyse Image on a 4-megapixel photograph through the engine
// interface (default analysis variables), with one worker thread and with all processors, and
// the time of each stage of the same analysis run stage by stage.
// Usage: bench_analyse_image [photograph]
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include <QImage>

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
#include <fstream>
#include <string>

namespace {

double secondsOf(const auto& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's peak resident memory so far.
long peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

LmSession* beginSession(LmEngine* engine, QImage& photo)
{
    return LmBeginSession(engine, photo.width(), photo.height(), int(photo.bytesPerLine()), LmFormatRgba8,
                          photo.bits(), nullptr, nullptr, nullptr);
}

void timeWholeAnalysis(LmEngine* engine, QImage& photo, const char* threads)
{
    LmSession* session = beginSession(engine, photo);
    int code = -1;
    const double seconds = secondsOf([&] { code = LmAnalyseImage(session, nullptr, nullptr); });
    std::printf("whole Analyse Image, %s: %.3f s (code %d, %d outlines), peak so far %ld MB\n", threads, seconds, code,
                session->outlineCount, peakMegabytes());
    LmEndSession(session, nullptr, nullptr);
}

void timeStages(LmEngine* engine, QImage& photo, const char* threads)
{
    LmSession* session = beginSession(engine, photo);
    ClassificationState& state = imageSessionOf(sessionOf(session)).state;
    const double filtering = secondsOf([&] { classification::runRancour(state); });
    const double levels = secondsOf([&] { classification::colourLevelsOf(state).run(ProgressSpan()); });
    // The histogram pass alone, then the whole segmentation, which builds them again because
    // the snapshots are only taken once every pass has run.
    const double histograms = secondsOf([&] { classification::updateHistograms(state, ProgressSpan()); });
    const double segmentation = secondsOf([&] { classification::segment(state, ProgressSpan()); });
    const double cleanup = secondsOf([&] { classification::postProcessRegions(state); });
    const double partition = secondsOf([&] { classification::partitionClasses(state, ProgressSpan()); });
    const double outlines = secondsOf([&] { classification::traceOutlines(state, ProgressSpan()); });
    std::printf("stages, %s: filtering %.3f s, colour levels %.3f s, segmentation %.3f s (of it cell histograms "
                "%.3f s), clean-up %.3f s, partition %.3f s, outlines %.3f s; cell size %d, %d segments\n",
                threads, filtering, levels, segmentation, histograms, cleanup, partition, outlines,
                state.params.resolution, state.segmentCount);
    LmEndSession(session, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    QImage photo = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    std::printf("%s: %d x %d, %d processors\n", path, photo.width(), photo.height(),
                orvane::utility::activeProcessorCount());
    LmEngine* engine = LmInit();
    timeWholeAnalysis(engine, photo, "all processors");
    {
        const orvane::utility::ForcedProcessorCount one(1);
        timeWholeAnalysis(engine, photo, "1 thread");
        timeStages(engine, photo, "1 thread");
    }
    timeStages(engine, photo, "all processors");
    LmFinish(engine);
    return 0;
}
