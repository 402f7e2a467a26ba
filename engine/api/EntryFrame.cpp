/*
 * Validates the handles given to entry points, records engines as broken, and switches off the
 * process-wide new-handler while any suspension object lives. A session check continues to the
 * session's engine, so one broken flag turns away calls through either handle. The marking
 * functions go through the same checks before they write, so a handle that is not live is left
 * untouched. Suspensions share one mutex-guarded count and saved handler.
 */
#include "engine/api/EntryFrame.h"

#include <mutex>

namespace {

struct SuspendedHandler {
    std::mutex mutex;
    int depth = 0;
    std::new_handler saved = nullptr;
};

SuspendedHandler& suspendedHandler()
{
    // A function-local static is initialised on first use, and the language makes that
    // initialisation thread-safe.
    static SuspendedHandler state;
    return state;
}

} // namespace

NewHandlerSuspension::NewHandlerSuspension() noexcept
{
    SuspendedHandler& s = suspendedHandler();
    std::lock_guard lock(s.mutex);
    // Only the outermost suspension saves the handler; a nested one would save the null just
    // installed. With no handler, a failing `new` throws std::bad_alloc at once.
    if (s.depth++ == 0)
        s.saved = std::set_new_handler(nullptr);
}

NewHandlerSuspension::~NewHandlerSuspension()
{
    SuspendedHandler& s = suspendedHandler();
    std::lock_guard lock(s.mutex);
    // Suspensions may overlap across threads in any order: the depth goes 1, 2, 1, 0, and the
    // handler returns only at 0.
    if (--s.depth == 0)
        std::set_new_handler(s.saved);
}

int checkEngine(const LmEngine* engine)
{
    // Has to come before `broken` is read, because a handle that fails this test may not point to
    // an engine.
    if (!LmSigned::designatesLive(engine, HandleKind::Engine))
        return LmBadEngine;
    return engine->broken ? LmEngineBroken : LmOk;
}

int checkSession(const LmSession* session)
{
    if (!LmSigned::designatesLive(session, HandleKind::Session))
        return LmBadSession;
    // The cast relies on the check above; a live session of a broken engine gives LmEngineBroken.
    return checkEngine(static_cast<const LmInSession*>(session)->engine);
}

int checkImage(const LmImage* image)
{
    return LmSigned::designatesLive(image, HandleKind::Image) ? LmOk : LmBadImage;
}

int checkSessionAndImage(const LmSession* session, const LmImage* image)
{
    // The image is judged first, so two bad handles report LmBadImage.
    const int imageCode = checkImage(image);
    return imageCode != LmOk ? imageCode : checkSession(session);
}

void markBrokenIfLive(LmEngine* engine)
{
    if (checkEngine(engine) == LmOk)
        engine->broken = true;
}

void markBrokenIfLive(LmSession* session)
{
    // `checkSession` has also vetted the engine, so following the pointer here needs no further
    // test.
    if (checkSession(session) == LmOk)
        sessionOf(session).engine->broken = true;
}
