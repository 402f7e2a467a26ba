// How promptly Analyse Image and Generate mask (Octaves, Membrane and the palette method) answer
// Cancel, and how steadily their progress moves, on an 8-megapixel photograph at divisor 1,
// through the engine interface as the application calls it.
//
// Each operation first runs to its end twice while every progress report is timed. Then it
// starts again `moments` times (20 unless told), and from the k-th evenly spread moment of the
// second whole run's time on (k / (moments + 1) of it) the callback answers Cancel, as a person
// pressing the button then would be answered. For each operation it prints the whole run's time,
// the longest gap between two progress reports that moved the bar (a report of the percentage
// shown already moves nothing; the call's start and return count as moves), the longest gap
// between two calls of the callback, whether the percentage ever went down, and the worst and
// median time from the moment of the cancel to the call's return. A call that answers LmOk
// although it returned after the moment of its cancel counts with that time too (and is counted
// apart); one that returned before it (machines vary from run to run) is only counted.
//
// Usage: bench_cancel_latency [photograph] [moments] [threads] [timeline]
// A photograph of fewer than 8 megapixels is enlarged (smooth scaling, aspect kept) to at least
// 8; `threads` fixes the number of worker threads the engine uses (0 or none: one per
// processor). "timeline" also prints every report of each whole run (seconds, percent) and where
// each run stood still longest, to find where the progress stalls.
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include "bench/matting/CutOutRoad.h"
#include "bench/matting/MattingData.h"

#include "engine/api/LmEngine.h"
#include "engine/base/ProcessorCount.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMegapixels = 8.0e6;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// What the progress callback saw of one call, and the moment it starts answering Cancel.
struct CallWatch {
    Clock::time_point start;
    double cancelAt = std::numeric_limits<double>::infinity();
    std::vector<double> reports; // seconds from the start
    std::vector<int> percents;
    int lastPercent = -1;
    bool fell = false;
};

bool printTimeline = false;

int watchProgress(int percent, void* userData)
{
    CallWatch& watch = *static_cast<CallWatch*>(userData);
    const double now = secondsBetween(watch.start, Clock::now());
    watch.reports.push_back(now);
    watch.percents.push_back(percent);
    watch.fell = watch.fell || percent < watch.lastPercent;
    watch.lastPercent = percent;
    return now >= watch.cancelAt ? 2 : 0;
}

struct CallResult {
    int code = -1;
    double seconds = 0.0;     // from the start to the return
    double longestStill = 0.0; // between changes of the percentage, the start and the return counting as changes
    double longestGap = 0.0;  // between calls of the callback, the start and the return counting as calls
    bool fell = false;
};

// One call of `operation` with the watching callback.
CallResult watchedCall(const std::function<int(LmProgressCallback, void*)>& operation, double cancelAt)
{
    CallWatch watch;
    watch.cancelAt = cancelAt;
    watch.reports.reserve(4096);
    watch.start = Clock::now();
    CallResult result;
    result.code = operation(watchProgress, &watch);
    result.seconds = secondsBetween(watch.start, Clock::now());
    // Where the longest stillness and silence began, and the percentage shown meanwhile.
    double stillFrom = 0.0, gapFrom = 0.0;
    int stillPercent = 0;
    double previousCall = 0.0, previousMove = 0.0;
    const auto moved = [&](double t, int percent) {
        if (t - previousMove > result.longestStill)
            result.longestStill = t - previousMove, stillFrom = previousMove, stillPercent = percent;
        previousMove = t;
    };
    const auto called = [&](double t) {
        if (t - previousCall > result.longestGap)
            result.longestGap = t - previousCall, gapFrom = previousCall;
        previousCall = t;
    };
    for (std::size_t k = 0; k < watch.reports.size(); ++k) {
        called(watch.reports[k]);
        if (k == 0 || watch.percents[k] != watch.percents[k - 1])
            moved(watch.reports[k], k == 0 ? 0 : watch.percents[k - 1]);
    }
    called(result.seconds);
    moved(result.seconds, watch.percents.empty() ? 0 : watch.percents.back());
    result.fell = watch.fell;
    if (printTimeline) {
        if (std::isinf(cancelAt))
            for (std::size_t k = 0; k < watch.percents.size(); ++k)
                std::printf("  %8.3f s %3d %%\n", watch.reports[k], watch.percents[k]);
        std::printf("  run cancelled at %.3f s: answered %d at %.3f s; still for %.3f s from %.3f s at %d %%, "
                    "silent for %.3f s from %.3f s\n",
                    cancelAt, result.code, result.seconds, result.longestStill, stillFrom, stillPercent,
                    result.longestGap, gapFrom);
    }
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// An operation to measure: `call` runs it once; `restore`, when given, puts the session back
// as it was before a call that completed.
struct Operation {
    std::string name;
    std::function<int(LmProgressCallback, void*)> call;
    std::function<void()> restore;
};

void measure(const Operation& operation, int moments)
{
    // The first run also pays for the first touches of its memory; the moments follow the time
    // of the second, as the cancelled runs do not pay for them either.
    const auto wholeRun = [&] {
        const CallResult run = watchedCall(operation.call, std::numeric_limits<double>::infinity());
        if (operation.restore)
            operation.restore();
        return run;
    };
    const CallResult first = wholeRun();
    const CallResult whole = first.code == LmOk ? wholeRun() : first;
    if (whole.code != LmOk) {
        std::printf("%s: answered %d (%s) without a cancel\n", operation.name.c_str(), whole.code,
                    matting::resultName(whole.code));
        return;
    }
    double longestStill = std::max(first.longestStill, whole.longestStill);
    double longestGap = std::max(first.longestGap, whole.longestGap);
    bool fell = first.fell || whole.fell;
    std::vector<double> latencies;
    int finishedFirst = 0, completedAnyway = 0, otherAnswers = 0;
    for (int k = 1; k <= moments; ++k) {
        const double cancelAt = whole.seconds * double(k) / double(moments + 1);
        const CallResult run = watchedCall(operation.call, cancelAt);
        fell = fell || run.fell;
        if (run.code == LmCancelled) {
            latencies.push_back(run.seconds - cancelAt);
            longestStill = std::max(longestStill, run.longestStill);
            longestGap = std::max(longestGap, run.longestGap);
        } else if (run.code == LmOk) {
            if (run.seconds > cancelAt) {
                ++completedAnyway;
                latencies.push_back(run.seconds - cancelAt);
            } else {
                ++finishedFirst;
            }
            if (operation.restore)
                operation.restore();
        } else {
            ++otherAnswers;
        }
    }
    const double worst = latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
    std::printf("%s: whole %.3f s, longest progress gap %.3f s (between callback calls %.3f s), progress %s; "
                "cancel at %d moments: worst %.3f s, median %.3f s",
                operation.name.c_str(), whole.seconds, longestStill, longestGap,
                fell ? "WENT DOWN" : "never went down", moments, worst, median(latencies));
    if (finishedFirst != 0 || completedAnyway != 0 || otherAnswers != 0)
        std::printf(" (%d ended before the cancel, %d completed after it, %d gave another answer)", finishedFirst,
                    completedAnyway, otherAnswers);
    std::printf("\n");
    std::fflush(stdout);
}

// The photograph at `path` with at least 8 megapixels, as four 8-bit channels.
QImage eightMegapixelPhoto(const std::string& path)
{
    const QImage photo = matting::loadPhotograph(path);
    if (photo.isNull())
        return photo;
    const double pixels = double(photo.width()) * double(photo.height());
    const QImage eightBit = matting::eightBitCopy(photo, matting::engineFormatOf(photo));
    if (pixels >= kMegapixels)
        return eightBit;
    const double factor = std::sqrt(kMegapixels / pixels);
    return eightBit.scaled(int(std::ceil(photo.width() * factor)), int(std::ceil(photo.height() * factor)),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int undoCount(LmSession* session)
{
    int count = 0;
    LmNumAvailableUndo(session, &count);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 && *argv[1] ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const int moments = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::optional<orvane::utility::ForcedProcessorCount> threads;
    if (argc > 3 && std::atoi(argv[3]) > 0)
        threads.emplace(std::atoi(argv[3]));
    printTimeline = argc > 4 && std::string(argv[4]) == "timeline";

    QImage photo = eightMegapixelPhoto(path);
    const QImage trimap = matting::loadTrimap(TW_DATA_DIR "/matting/trimap1/GT05.png");
    if (photo.isNull() || trimap.isNull()) {
        std::fprintf(stderr, "cannot read %s or the trimap\n", path.c_str());
        return 1;
    }
    const int width = photo.width(), height = photo.height();
    const int stride = int(photo.bytesPerLine());
    std::printf("%s enlarged to %d x %d (%.2f MP) at divisor 1, %d worker threads, %d cancel moments\n", path.c_str(),
                width, height, double(width) * height / 1e6, orvane::utility::activeProcessorCount(), moments);

    LmEngine* engine = LmInit();
    LmImage* statusImage = LmNewStatusImage(engine, width, height, stride, LmFormatRgba8, photo.constBits());
    const auto beginSession = [&] {
        return LmBeginSession(engine, width, height, stride, LmFormatRgba8, photo.bits(), nullptr, nullptr, nullptr);
    };

    // A fresh session each time, so that every call analyses in full.
    measure({"Analyse Image",
             [&](LmProgressCallback callback, void* user) {
                 LmSession* session = beginSession();
                 const int code = LmAnalyseImage(session, callback, user);
                 LmEndSession(session, nullptr, nullptr);
                 return code;
             },
             {}},
            moments);

    LmSession* session = beginSession();
    if (const int code = LmAnalyseImage(session, nullptr, nullptr); code != LmOk) {
        std::fprintf(stderr, "the analysis answered %d\n", code);
        return 1;
    }
    const QImage fitted = trimap.scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::vector<uint8_t> statuses = matting::statusesFromTrimap(fitted, 1);
    const LmPlacedImage source{0, 0, width, height, width, LmFormatStatus, statuses.data()};
    LmSetStatus(session, statusImage, &source, nullptr, nullptr);
    LmClearUndoRedo(session);

    QImage cutOut = photo.copy();
    const struct {
        const char* name;
        matting::BlendMethod method;
    } methods[] = {{"Generate mask, Octaves", matting::BlendMethod::Octaves},
                   {"Generate mask, Membrane", matting::BlendMethod::Membrane},
                   {"Generate mask, palette", matting::BlendMethod::Palette}};
    for (const auto& m : methods) {
        const LmRegionOptions region = matting::wholeImageRegion(m.method, width, height);
        const int regionCount = m.method == matting::BlendMethod::Octaves ? 0 : 1;
        measure({m.name,
                 [&](LmProgressCallback callback, void* user) {
                     return LmGenerateMask(session, nullptr, width, height, int(cutOut.bytesPerLine()), LmFormatRgba8,
                                           cutOut.bits(), width, height, stride, LmFormatRgba8, photo.constBits(),
                                           statusImage, nullptr, 0, matting::defaultBlendWidth,
                                           matting::defaultBlendRatio, regionCount ? &region : nullptr, regionCount,
                                           callback, user);
                 },
                 // A completed whole-image run may leave its automatic fill as an undo group.
                 [&] {
                     while (undoCount(session) > 0)
                         LmUndo(session, nullptr, nullptr);
                     LmClearUndoRedo(session);
                 }},
                moments);
    }
    LmFinish(engine);
    return 0;
}
