// The undo history through the engine interface.
#include "engine/api/EntryFrame.h"
#include "engine/session/ImageSession.h"

namespace {

// Undo and redo run to their end: their reporter cannot cancel, and a failed allocation
// may leave a step applied but not moved, so it breaks the engine.
int walkHistory(LmSession* handle, LmProgressCallback callback, void* userData, const char* name,
                void (ClassificationState::*walk)())
{
    return runOnSession(
        handle,
        [&](LmInSession& s) {
            ImageSession& session = imageSessionOf(s);
            LmInProgress progress(callback, userData, name, false);
            (session.state.*walk)();
            // Reached only when the walk returns normally: an exception from it goes straight to
            // the barrier named below, so no area is published for a step that may be half done.
            session.publishChangedRect();
            return int(LmOk);
        },
        kUndoRedoBarrier);
}

// The getter comes in as a member pointer so that both counts share one null check: a null `count`
// answers LmNothingDone before the history is read. The number is written only on the path that
// returns LmOk, so after any other code the caller's variable still holds its old value.
int readCount(LmSession* handle, int* count, std::int32_t (UndoHistory::*read)() const)
{
    return runOnSession(handle, [&](LmInSession& s) {
        if (count == nullptr)
            return int(LmNothingDone);
        *count = (imageSessionOf(s).state.history.*read)();
        return int(LmOk);
    });
}

} // namespace

int LmUndo(LmSession* session, LmProgressCallback callback, void* userData)
{
    return walkHistory(session, callback, userData, "Undo", &ClassificationState::undo);
}

int LmRedo(LmSession* session, LmProgressCallback callback, void* userData)
{
    return walkHistory(session, callback, userData, "Redo", &ClassificationState::redo);
}

// Works on the history alone, so unlike undo and redo it takes no callback and publishes no
// changed rectangle.
int LmNewUndoGroup(LmSession* session)
{
    return runOnSession(session, [](LmInSession& s) {
        imageSessionOf(s).state.history.beginGroup();
        return int(LmOk);
    });
}

int LmClearUndoRedo(LmSession* session)
{
    return runOnSession(session, [](LmInSession& s) {
        imageSessionOf(s).state.history.clear();
        return int(LmOk);
    });
}

int LmNumAvailableUndo(LmSession* session, int* count)
{
    return readCount(session, count, &UndoHistory::undoCount);
}

int LmNumAvailableRedo(LmSession* session, int* count)
{
    return readCount(session, count, &UndoHistory::redoCount);
}
