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
// reduction. The engine reads it for the whole session, so it lives as long as the run.
inline bool makeWorkingImage(CutOutRun& run, const QImage& photograph8, QImage& working)
{
    run.divisor = LmResolutionDivisor(photograph8.width(), photograph8.height());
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

inline LmRegionOptions wholeImageRegion(BlendMethod method, int32_t width, int32_t height)
{
    LmRegionOptions region{};
    region.area = LmPlacedImage{0, 0, width, height, width, LmFormatStatus, nullptr};
    region.method = method == BlendMethod::Membrane ? 3 : 1;
    region.param1 = defaultMethodParameter;
    region.param2 = defaultMethodParameter;
    return region;
}

// The stages from the engine's first call to Generate mask; the caller finishes the engine.
inline void runSession(CutOutRun& run, LmEngine* engine, const QImage& photograph, const QImage& trimap,
                       BlendMethod method, Stopwatch& watch)
{
    const QImage photograph8 = photograph.format() == QImage::Format_RGBA8888
                                   ? photograph
                                   : photograph.convertToFormat(QImage::Format_RGBA8888);
    QImage working;
    if (!makeWorkingImage(run, photograph8, working))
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

    // The colours outside the blended band are the photograph's own.
    QImage cutOut = photograph.copy();
    if (cutOut.isNull()) {
        run.failure = "no memory for the cut-out";
        return;
    }
    const int32_t format = engineFormatOf(photograph);
    const LmRegionOptions region = wholeImageRegion(method, working.width(), working.height());
    const int32_t regionCount = method == BlendMethod::Octaves ? 0 : 1;
    if (refused(run, "LmGenerateMask",
                LmGenerateMask(session, nullptr, cutOut.width(), cutOut.height(), int32_t(cutOut.bytesPerLine()),
                               format, cutOut.bits(), photograph.width(), photograph.height(),
                               int32_t(photograph.bytesPerLine()), format, photograph.constBits(), statusImage,
                               nullptr, 0, defaultBlendWidth, defaultBlendRatio, regionCount ? &region : nullptr,
                               regionCount, nullptr, nullptr)))
        return;
    watch.stop("generate");
    run.cutOut = std::move(cutOut);
}

} // namespace detail

// Cuts `photograph` (as loadPhotograph gives it) out along `trimap` (as loadTrimap gives
// it, of any size: it is stretched over the photograph).
inline CutOutRun cutOut(const QImage& photograph, const QImage& trimap, BlendMethod method)
{
    CutOutRun run;
    detail::Stopwatch watch(run);
    LmEngine* engine = LmInit();
    if (!engine) {
        run.failure = "LmInit made no engine";
        return run;
    }
    watch.stop("init");
    detail::runSession(run, engine, photograph, trimap, method, watch);
    const int finished = LmFinish(engine);
    if (run.failure.empty() && !detail::refused(run, "LmFinish", finished))
        watch.stop("finish");
    if (!run.failure.empty())
        run.cutOut = QImage();
    return run;
}

} // namespace matting
