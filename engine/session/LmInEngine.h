// The engine context: what one LmInit makes and one LmFinish ends.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/session/LmSigned.h"

#include <set>

struct LmInImage;
struct LmInSession;

// Owns every session and image registered in it. The sets are ordered by address; each
// object enters its set on construction and leaves it in its destructor. The context has
// no lock: all entry points taking handles of one engine run on one thread at a time.
struct LmInEngine : LmSigned {
    std::set<LmInSession*> sessions;
    std::set<LmInImage*> images;
    // Set when an entry point met an exception it could not handle; never cleared.
    bool broken = false;

    LmInEngine() : LmSigned(this, HandleKind::Engine) {}
};

// Deletes every remaining session (sub-sessions before their parents, so that each can
// still leave its parent's list), then every remaining image, then the engine itself.
// Cannot throw: it allocates nothing.
void destroyEngine(LmInEngine* engine) noexcept;
