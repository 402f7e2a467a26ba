// The engine's session object: what the call boundary needs of every session.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/session/LmSigned.h"

#include <vector>

struct LmInEngine;

// Session handles point at the LmSession part, which the caller reads after each call.
// A session is entered in its engine's `sessions` set and, for a sub-session, in its
// parent's `subSessions` list from construction to destruction, so a derived constructor
// that throws leaves nothing behind. The engine owns every session: it ends through its
// entry point or when the engine finishes, which deletes sub-sessions before their parents.
// Concrete sessions derive from this and add the image view, state and variables.
struct LmInSession : LmSession, LmSigned {
    LmInEngine* engine;
    LmInSession* parent;                    // null for a top-level session
    std::vector<LmInSession*> subSessions;  // in creation order; not owned

    // `parent`, when given, must belong to `engine`. Throws std::bad_alloc.
    LmInSession(LmInEngine& engine, LmInSession* parent);
    LmInSession(const LmInSession&) = delete;
    LmInSession& operator=(const LmInSession&) = delete;
    virtual ~LmInSession();
};

// The session handle's object; the handle must have passed the session check.
inline LmInSession& sessionOf(LmSession* handle) { return static_cast<LmInSession&>(*handle); }
