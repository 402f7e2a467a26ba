// The frame the editing entry points share inside the entry frame: a session and a status
// image checked against each other, and the rollback of a cancelled or failed operation.
#pragma once

#include "engine/api/EntryFrame.h"
#include "engine/session/ImageSession.h"

#include <cstdint>
#include <new>

// Whether a rolled-back operation tells the caller the area its rollback restored.
enum class PublishAfterRollback : bool { No, Yes };

// Runs `work`, which makes the operation's reporter and returns the result code. A cancel
// answers LmCancelled and a failed allocation LmOutOfMemory, after every change the call
// recorded in the session's history has been undone; the groups recorded before the call
// stay as they were, and nothing rolled back can be redone. Any other exception goes on to
// the entry frame's barrier. The reporter is gone before the rollback runs.
template <typename Work>
int runEditingOperation(ImageSession& session, PublishAfterRollback publish, Work&& work)
{
    ClassificationState& state = session.state;
    const std::uint64_t start = state.history.position();
    int code;
    try {
        return work();
    } catch (const LmExCancel&) {
        code = LmCancelled;
    } catch (const std::bad_alloc&) {
        code = LmOutOfMemory;
    }
    state.history.rollBackTo(start, state);
    // What the interrupted operation staged is no selection for the next one.
    state.pending.changedRect.resetToEmpty();
    if (publish == PublishAfterRollback::Yes)
        session.publishChangedRect();
    return code;
}

// The entry frame with a session and a status image; a status image that does not cover
// the session's area gives LmBadImage. body(ImageSession&, LmInImage&) returns the code.
template <typename Body>
int runOnSessionAndStatus(LmSession* session, LmImage* image, Body&& body)
{
    return runOnSessionAndImage(session, image, [&](LmInSession& s, LmInImage& status) {
        ImageSession& imageSession = imageSessionOf(s);
        if (!imageSession.coveredBy(status))
            return int(LmBadImage);
        return body(imageSession, status);
    });
}
