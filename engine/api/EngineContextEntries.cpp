// The entry points of the engine context itself.
#include "engine/api/EntryFrame.h"

LmEngine* LmInit(void)
{
    return runUnchecked([]() -> LmEngine* { return new LmInEngine; });
}

int LmFinish(LmEngine* engine)
{
    // A broken engine fails the check and is never torn down: its objects may be inconsistent.
    return runOnEngine(engine, [](LmInEngine& e) {
        destroyEngine(&e);
        return int(LmOk);
    });
}

// Status images stay with their engine until it finishes; this only confirms the handle.
int LmDeleteStatusImage(LmImage* image)
{
    return runOnImage(image, [](LmInImage&) { return int(LmOk); });
}
