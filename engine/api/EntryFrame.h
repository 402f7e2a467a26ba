// The frame every entry point runs in: new-handler suspended, handles checked, every
// exception caught.
//
// Writing an entry point: pick the runner for the handles it takes and pass the body as a
// lambda over the checked objects. The body returns the entry point's result: an int result
// code, or a handle pointer for a constructor. The runner returns the check's code (null
// for a constructor) when a handle fails, and otherwise the body's result. An exception
// leaving the body gives LmUnexpected (null for a constructor) and, by default, marks the
// engine broken if the handle still designates a live engine that is not yet broken. The
// runner's result type is the body's, so a body returns `int(LmOk)`, not the bare enumerator.
// Pass kUndoRedoBarrier where out of memory cannot be rolled back, kLeaveEngineBarrier where
// a failure must not mark the engine.
//
//     int LmEndSession(LmSession* s, LmProgressCallback cb, void* user)
//     {
//         return runOnSession(s, [&](LmInSession& session) {
//             LmInProgress progress(cb, user, "End Session", false);
//             delete &session;
//             return int(LmOk);
//         });
//     }
//
//     LmImage* LmMakeSomething(LmEngine* e)     // a constructor that never marks the engine
//     {
//         return runOnEngine(e, [&](LmInEngine& engine) -> LmImage* { ... }, kLeaveEngineBarrier);
//     }
//
// Failures that an entry point answers itself (cancellation rolled back into LmCancelled,
// out of memory into LmOutOfMemory, a cancelled constructor into null) are caught inside
// the body; only what the body lets escape reaches the barrier.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/session/LmInEngine.h"
#include "engine/session/LmInImage.h"
#include "engine/session/LmInSession.h"

#include <new>
#include <type_traits>

// How the barrier answers an exception that escapes the body.
struct Barrier {
    int outOfMemoryCode = LmUnexpected; // for std::bad_alloc; every other exception gives LmUnexpected
    bool marksEngine = true;
};
inline constexpr Barrier kMarkBrokenBarrier{};
inline constexpr Barrier kLeaveEngineBarrier{LmUnexpected, false};
// Undo and redo cannot roll back a failed allocation.
inline constexpr Barrier kUndoRedoBarrier{LmUndoOutOfMemory, true};

// Installs no new-handler for the duration of an entry point, so that a failed allocation
// throws std::bad_alloc at once instead of calling the host's handler. Calls overlap (image
// scaling runs beside the command thread, and entry points may nest): the first one in
// saves the host's handler and the last one out restores it.
class NewHandlerSuspension {
public:
    NewHandlerSuspension() noexcept;
    ~NewHandlerSuspension();
    NewHandlerSuspension(const NewHandlerSuspension&) = delete;
    NewHandlerSuspension& operator=(const NewHandlerSuspension&) = delete;
};

// The handle checks; each gives LmOk when the handle passes.
// Engine: null or not live -> LmBadEngine; broken -> LmEngineBroken.
int checkEngine(const LmEngine* engine);
// Session: null or not live -> LmBadSession; then its engine as checkEngine.
int checkSession(const LmSession* session);
// Image: null or not live -> LmBadImage. The image's engine is not looked at.
int checkImage(const LmImage* image);
// A failed image check wins over the session check.
int checkSessionAndImage(const LmSession* session, const LmImage* image);

// Marks the engine broken when the handle still designates a live, unbroken engine (or a
// live session of one).
void markBrokenIfLive(LmEngine* engine);
void markBrokenIfLive(LmSession* session);

namespace entry_detail {

template <typename Result>
Result failure(int code)
{
    if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return Result(code);
}

template <typename Check, typename Body, typename MarkBroken>
auto runFrame(Check&& check, Body&& body, MarkBroken&& markBroken, const Barrier& barrier) -> decltype(body())
{
    using Result = decltype(body());
    NewHandlerSuspension suspension;
    if (const int code = check(); code != LmOk)
        return failure<Result>(code);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        if (barrier.marksEngine)
            markBroken();
        return failure<Result>(barrier.outOfMemoryCode);
    } catch (...) {
        if (barrier.marksEngine)
            markBroken();
        return failure<Result>(LmUnexpected);
    }
}

} // namespace entry_detail

// No handle to check (the engine's own constructor, image scaling).
template <typename Body>
auto runUnchecked(Body&& body)
{
    return entry_detail::runFrame([] { return int(LmOk); }, body, [] {}, kLeaveEngineBarrier);
}

// body(LmInEngine&)
template <typename Body>
auto runOnEngine(LmEngine* handle, Body&& body, const Barrier& barrier = kMarkBrokenBarrier)
{
    return entry_detail::runFrame([&] { return checkEngine(handle); }, [&] { return body(*handle); },
                                  [&] { markBrokenIfLive(handle); }, barrier);
}

// body(LmInSession&)
template <typename Body>
auto runOnSession(LmSession* handle, Body&& body, const Barrier& barrier = kMarkBrokenBarrier)
{
    return entry_detail::runFrame([&] { return checkSession(handle); }, [&] { return body(sessionOf(handle)); },
                                  [&] { markBrokenIfLive(handle); }, barrier);
}

// body(LmInSession&, LmInImage&)
template <typename Body>
auto runOnSessionAndImage(LmSession* session, LmImage* image, Body&& body,
                          const Barrier& barrier = kMarkBrokenBarrier)
{
    return entry_detail::runFrame([&] { return checkSessionAndImage(session, image); },
                                  [&] { return body(sessionOf(session), imageOf(image)); },
                                  [&] { markBrokenIfLive(session); }, barrier);
}

// body(LmInImage&). An image alone names no engine to mark.
template <typename Body>
auto runOnImage(LmImage* handle, Body&& body)
{
    return entry_detail::runFrame([&] { return checkImage(handle); }, [&] { return body(imageOf(handle)); }, [] {},
                                  kLeaveEngineBarrier);
}
