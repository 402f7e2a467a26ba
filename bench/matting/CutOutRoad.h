// The road of a photograph through the engine's public entry points, as the application
// takes it: engine, working image at the resolution divisor, status image, session,
// analysis, statuses from a trimap, mask generation into the full-resolution cut-out,
// finish. Every stage is timed; the first refused or failed call ends the road. The engine
// demo drives it; the end-to-end tests check what it gives.
#pragma once

#include "bench/matting/MattingData.h"
#include "engine/api/LmEngine.h"

#include <QImage>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace matting {

// How the Blend areas are resolved: the standard blending, or one region record over the
// whole image that asks for the Membrane or the palette method.
enum class BlendMethod { Octaves, Membrane, Palette };

// The whole-image blending settings of a new document.
constexpr float defaultBlendWidth = 0.75f;
constexpr float defaultBlendRatio = 0.2f;
constexpr float defaultMethodParameter = 0.5f;

// The working-resolution divisor the engine picks for the photograph's size.
constexpr int32_t engineDivisor = 0;

// Whether LmScaleImage can reduce a photograph by `divisor`.
inline bool supportedDivisor(int32_t divisor)
{
    return divisor == 1 || divisor == 2 || divisor == 4 || divisor == 8;
}

struct StageTime {
    std::string name;
    double seconds;
};

struct CutOutRun {
    QImage cutOut;       // the photograph's size and layout, soft alpha; null unless the road ended
    std::string failure; // why the road stopped; empty when it ran to its end
    int32_t divisor = 1;
    int32_t workingWidth = 0;
    int32_t workingHeight = 0;
    std::vector<StageTime> stages;

    // The time of a stage, or a negative value when it did not run.
    double seconds(const std::string& name) const
    {
        for (const StageTime& stage : stages)
            if (stage.name == name)
                return stage.seconds;
        return -1;
    }
};

inline const char* resultName(int code)
{
    static const char* const names[] = {"LmOk",           "LmNothingDone", "LmCancelled",       "LmOutOfMemory",
                                        "LmUnexpected",   "LmEngineBroken", "LmBadSession",     "LmBadEngine",
                                        "LmUndoOutOfMemory", "LmBadImage",  "LmNeedsAnalysis"};
    return code >= 0 && code < int(sizeof names / sizeof names[0]) ? names[code] : "unknown result";
}

// The one region record over the whole image that asks for the Membrane or the palette method
// (Octaves needs none).
inline LmRegionOptions wholeImageRegion(BlendMethod method, int32_t width, int32_t height)
{
    LmRegionOptions region{};
    region.area = LmPlacedImage{0, 0, width, height, width, LmFormatStatus, nullptr};
    region.method = method == BlendMethod::Membrane ? 3 : 1;
    region.param1 = defaultMethodParameter;
    region.param2 = defaultMethodParameter;
    return region;
}

namespace detail {

class Stopwatch {
public:
    explicit Stopwatch(CutOutRun& run) : run_(run) {}
    void stop(std::string name)
    {
        const auto now = std::chrono::steady_clock::now();
        run_.stages.push_back({std::move(name), std::chrono::duration<double>(now - start_).count()});
        start_ = now;
    }

private:
    CutOutRun& run_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

inline bool refused(CutOutRun& run, const char* call, int code)
{
    if (code == LmOk)
        return false;
    run.failure = std::string(call) + " answered " + std::to_string(code) + " (" + resultName(code) + ")";
    return true;
}

// The 8-bit working image the session views: the photograph itself at divisor 1, else its
// reduction by `divisor` (engineDivisor: the engine's choice). The engine reads it for the
// whole session, so it lives as long as the run.
inline bool makeWorkingImage(CutOutRun& run, const QImage& photograph8, int32_t divisor, QImage& working)
{
    run.divisor = divisor == engineDivisor ? LmResolutionDivisor(photograph8.width(), photograph8.height()) : divisor;
    run.workingWidth = (photograph8.width() + run.divisor - 1) / run.divisor;
    run.workingHeight = (photograph8.height() + run.divisor - 1) / run.divisor;
    if (run.divisor == 1) {
        working = photograph8;
        return true;
    }
    working = QImage(run.workingWidth, run.workingHeight, QImage::Format_RGBA8888);
    if (working.isNull()) {
        run.failure = "no memory for the working image";
        return false;
    }
    return !refused(run, "LmScaleImage",
                    LmScaleImage(working.width(), working.height(), uint32_t(working.bytesPerLine()), LmFormatRgba8,
                                 working.bits(), photograph8.width(), photograph8.height(),
                                 uint32_t(photograph8.bytesPerLine()), LmFormatRgba8, photograph8.constBits(),
                                 nullptr, nullptr));
}

} // namespace detail

// A cut-out for the road to make: a photograph whose samples are in the engine format
// `format` (as loadPhotograph or halfScaleCopy give it), resolved with `method`.
struct CutOutJob {
    QImage photograph;
    int32_t format;
    BlendMethod method;
};

namespace detail {

// The stages from the engine's first call to the last Generate mask; the caller finishes the
// engine. One session, analysed once, makes every job's cut-out in turn (the jobs are copies
// of one picture: the first gives the session its image); `cutOuts` receives them in order.
inline void runSession(CutOutRun& run, LmEngine* engine, const std::vector<CutOutJob>& jobs, const QImage& trimap,
                       int32_t divisor, Stopwatch& watch, std::vector<QImage>& cutOuts)
{
    const QImage& photograph = jobs.front().photograph;
    const QImage photograph8 = eightBitCopy(photograph, jobs.front().format);
    QImage working;
    if (!makeWorkingImage(run, photograph8, divisor, working))
        return;
    watch.stop("working image");

    LmImage* statusImage = LmNewStatusImage(engine, working.width(), working.height(),
                                            int32_t(working.bytesPerLine()), LmFormatRgba8, working.constBits());
    if (!statusImage) {
        run.failure = "LmNewStatusImage refused the working image";
        return;
    }
    watch.stop("status image");

    // The session only reads its image; bits() would detach the shared photograph into a copy.
    LmSession* session =
        LmBeginSession(engine, working.width(), working.height(), int32_t(working.bytesPerLine()), LmFormatRgba8,
                       const_cast<uchar*>(working.constBits()), nullptr, nullptr, nullptr);
    if (!session) {
        run.failure = "LmBeginSession refused the working image";
        return;
    }
    watch.stop("begin session");

    if (refused(run, "LmAnalyseImage", LmAnalyseImage(session, nullptr, nullptr)))
        return;
    watch.stop("analyse");

    // A trimap drawn for another size is stretched over the photograph first.
    const QImage fitted = trimap.size() == photograph.size()
                              ? trimap
                              : trimap.scaled(photograph.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::vector<uint8_t> statuses = statusesFromTrimap(fitted, run.divisor);
    watch.stop("trimap statuses");
    const LmPlacedImage source{0, 0, working.width(), working.height(), working.width(), LmFormatStatus,
                               statuses.data()};
    if (refused(run, "LmSetStatus", LmSetStatus(session, statusImage, &source, nullptr, nullptr)))
        return;
    watch.stop("set status");

    for (const CutOutJob& job : jobs) {
        // The colours outside the blended band are the photograph's own.
        QImage cutOut = job.photograph.copy();
        if (cutOut.isNull()) {
            run.failure = "no memory for the cut-out";
            return;
        }
        const LmRegionOptions region = wholeImageRegion(job.method, working.width(), working.height());
        const int32_t regionCount = job.method == BlendMethod::Octaves ? 0 : 1;
        if (refused(run, "LmGenerateMask",
                    LmGenerateMask(session, nullptr, cutOut.width(), cutOut.height(), int32_t(cutOut.bytesPerLine()),
                                   job.format, cutOut.bits(), job.photograph.width(), job.photograph.height(),
                                   int32_t(job.photograph.bytesPerLine()), job.format, job.photograph.constBits(),
                                   statusImage, nullptr, 0, defaultBlendWidth, defaultBlendRatio,
                                   regionCount ? &region : nullptr, regionCount, nullptr, nullptr)))
            return;
        watch.stop("generate");
        cutOuts.push_back(std::move(cutOut));
    }
}

inline CutOutRun runEngine(const std::vector<CutOutJob>& jobs, const QImage& trimap, int32_t divisor,
                           std::vector<QImage>& cutOuts)
{
    CutOutRun run;
    Stopwatch watch(run);
    LmEngine* engine = LmInit();
    if (!engine) {
        run.failure = "LmInit made no engine";
        return run;
    }
    watch.stop("init");
    runSession(run, engine, jobs, trimap, divisor, watch, cutOuts);
    const int finished = LmFinish(engine);
    if (run.failure.empty() && !refused(run, "LmFinish", finished))
        watch.stop("finish");
    if (!run.failure.empty())
        cutOuts.clear();
    return run;
}

} // namespace detail

// Cuts `photograph`, whose samples are in the engine format `format` (as loadPhotograph or
// halfScaleCopy give it), out along `trimap` (as loadTrimap gives it, of any size: it is
// stretched over the photograph). The cut-out's samples are in the same format. The working
// image is the photograph reduced by `divisor`: one of 1, 2, 4 and 8, or engineDivisor.
inline CutOutRun cutOut(const QImage& photograph, int32_t format, const QImage& trimap, BlendMethod method,
                        int32_t divisor = engineDivisor)
{
    std::vector<QImage> cutOuts;
    CutOutRun run = detail::runEngine({CutOutJob{photograph, format, method}}, trimap, divisor, cutOuts);
    if (!cutOuts.empty())
        run.cutOut = std::move(cutOuts.front());
    return run;
}

// The same for a photograph in the format its QImage format implies (8-bit or full 16-bit).
inline CutOutRun cutOut(const QImage& photograph, const QImage& trimap, BlendMethod method)
{
    return cutOut(photograph, engineFormatOf(photograph), trimap, method);
}

// The cut-outs of several copies of one picture (in different sample formats, or by
// different methods) from one session analysed once, in the order of `jobs`; empty, with
// the run's failure, when a stage failed.
inline std::vector<QImage> cutOuts(const std::vector<CutOutJob>& jobs, const QImage& trimap, std::string& failure)
{
    std::vector<QImage> images;
    failure = jobs.empty() ? "no cut-out asked for" : detail::runEngine(jobs, trimap, engineDivisor, images).failure;
    return images;
}

} // namespace matting
