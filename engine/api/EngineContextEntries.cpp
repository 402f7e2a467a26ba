// The entry points of the engine context itself.
#include "engine/api/EntryFrame.h"
#include "engine/base/Diagnostics.h"
#include "engine/base/PooledThread.h"

#include <type_traits>

static_assert(std::is_same_v<LmDiagnosticSink, DiagnosticSink>);

LmEngine* LmInit(void)
{
    return runUnchecked([]() -> LmEngine* { return new LmInEngine; });
}

int LmFinish(LmEngine* engine)
{
    // A broken engine fails the check and is never torn down: its objects may be inconsistent.
    return runOnEngine(engine, [](LmInEngine& e) {
        destroyEngine(&e);
        // A finished engine leaves no idle worker thread behind; a later operation starts new ones.
        endParkedThreads();
        return int(LmOk);
    });
}

void LmSetDiagnosticSink(LmDiagnosticSink sink, void* userData)
{
    setDiagnosticSink(sink, userData);
}

// Status images stay with their engine until it finishes; this only confirms the handle.
int LmDeleteStatusImage(LmImage* image)
{
    return runOnImage(image, [](LmInImage&) { return int(LmOk); });
}
