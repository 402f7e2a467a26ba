#include "engine/session/LmInEngine.h"

#include "engine/session/LmInImage.h"
#include "engine/session/LmInSession.h"

namespace {

int depthOf(const LmInSession* session)
{
    int depth = 0;
    for (const LmInSession* s = session->parent; s; s = s->parent)
        ++depth;
    return depth;
}

// A session of greatest depth has no live sub-session: those would be deeper still.
LmInSession* deepestSession(const std::set<LmInSession*>& sessions)
{
    LmInSession* deepest = nullptr;
    int deepestDepth = -1;
    for (LmInSession* s : sessions) {
        const int depth = depthOf(s);
        if (depth > deepestDepth) {
            deepest = s;
            deepestDepth = depth;
        }
    }
    return deepest;
}

} // namespace

void destroyEngine(LmInEngine* engine) noexcept
{
    while (!engine->sessions.empty())
        delete deepestSession(engine->sessions);
    // Only separately allocated images remain once the sessions (and the aliases they keep)
    // are gone.
    while (!engine->images.empty())
        delete *engine->images.begin();
    delete engine;
}
