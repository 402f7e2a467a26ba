// Beginning and ending sessions and sub-sessions, and their analysis parameters.
#include "engine/api/EntryFrame.h"
#include "engine/session/ImageSession.h"
#include "engine/session/MaskDomain.h"
#include "engine/variables/SessionVariables.h"

#include <cstdint>

namespace {

// A construction the caller cancelled leaves the engine as it was; every other failure
// reaches the entry frame's barrier, which marks the engine broken.
template <typename Make>
LmSession* constructSession(Make&& make)
{
    try {
        return make();
    } catch (const LmExCancel&) {
        return nullptr;
    }
}

// A patch must be a non-empty rectangle inside its parent's area: the sub-session views
// the caller's pixels and status bytes there without clipping.
bool liesInside(const LmPlacedImage& placed, const IndexRect& area)
{
    return placed.width > 0 && placed.height > 0 && placed.x >= area.lboundColumn && placed.y >= area.lboundRow &&
           std::int64_t(placed.x) + placed.width - 1 <= area.uboundColumn &&
           std::int64_t(placed.y) + placed.height - 1 <= area.uboundRow;
}

// Sub-sessions go first, newest first, so that none outlives the parent whose state and
// pixels it refers to.
void endWithSubSessions(LmInSession& session)
{
    while (!session.subSessions.empty())
        endWithSubSessions(*session.subSessions.back());
    delete &session;
}

} // namespace

LmSession* LmBeginSession(LmEngine* engine, int32_t width, int32_t height, int32_t stride, int32_t format, void* data,
                          const LmAnalysisParams* params, LmProgressCallback callback, void* userData)
{
    return runOnEngine(engine, [&](LmInEngine& e) -> LmSession* {
        const LmImage pixels{width, height, stride, format, data};
        if (format != LmFormatRgba8 || !describesReadablePixels(pixels))
            return nullptr;
        return constructSession([&] { return new ImageSession(e, pixels, params, callback, userData); });
    });
}

LmSession* LmBeginSubSession(LmSession* parent, const LmPlacedImage* region, int32_t ownAnalysis,
                             const LmAnalysisParams* params, LmProgressCallback callback, void* userData)
{
    return runOnSession(parent, [&](LmInSession& p) -> LmSession* {
        ImageSession& parentSession = imageSessionOf(p);
        if (region == nullptr || !placedImageReadable(*region) || !liesInside(*region, parentSession.area()))
            return nullptr;
        return constructSession([&] {
            return new ImageSession(parentSession, *region, ownAnalysis != 0, params, callback, userData);
        });
    });
}

int LmEndSession(LmSession* session, LmProgressCallback callback, void* userData)
{
    return runOnSession(session, [&](LmInSession& s) {
        LmInProgress progress(callback, userData, "End Session", false);
        endWithSubSessions(s);
        return int(LmOk);
    });
}

int LmSetAnalysisParams(LmSession* session, LmAnalysisParams params)
{
    return runOnSession(session, [&](LmInSession& s) {
        ImageSession& imageSession = imageSessionOf(s);
        LmSetAnalysisParamsImpl(imageSession, imageSession.variableTable, params);
        return int(LmOk);
    });
}
