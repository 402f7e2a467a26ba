/*
 * Links a session into its engine's set and its parent's list, and unlinks it on destruction, when
 * the parent must still exist.
 */
#include "engine/session/LmInSession.h"

#include "engine/session/LmInEngine.h"

#include <algorithm>

LmInSession::LmInSession(LmInEngine& engine, LmInSession* parent)
    : LmSession{}, LmSigned(static_cast<LmSession*>(this), HandleKind::Session), engine(&engine), parent(parent)
{
    engine.sessions.insert(this);
    if (!parent)
        return;
    try {
        parent->subSessions.push_back(this);
    } catch (...) {
        // The destructor will not run after this throw, so the set entry is undone by hand.
        engine.sessions.erase(this);
        throw;
    }
}

LmInSession::~LmInSession()
{
    if (parent)
        std::erase(parent->subSessions, this);
    engine->sessions.erase(this);
}
