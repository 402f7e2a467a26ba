/*
 * Runs engine calls in turn, stopping at the first failure; an empty list succeeds.
 */
#include "model/commands/EngineSteps.h"

#include "engine/api/LmEngine.h"

int runUntilFailure(const std::vector<EngineStep>& steps)
{
    for (const EngineStep& step : steps) {
        const int result = step();
        if (result != LmOk)
            return result;
    }
    return LmOk;
}
