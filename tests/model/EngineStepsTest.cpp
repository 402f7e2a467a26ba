// The engine calls of a command stop at the first that does not succeed.
#include "model/commands/EngineSteps.h"

#include "engine/api/LmEngine.h"

#include <QList>
#include <gtest/gtest.h>

TEST(EngineSteps, StopAtTheFirstCallThatDoesNotSucceedAndAnswerItsCode)
{
    // Each row scripts the answers of a run of steps, the code the whole run should give, and how
    // many steps should have been made by then.
    const struct {
        const char* what;
        QList<int> codes; // what each call answers
        int result;
        // The step that stops the run counts too: LmOk, LmCancelled, LmOk makes 2 calls.
        int made;
    } cases[] = {
        {"no calls", {}, LmOk, 0},
        {"all succeed", {LmOk, LmOk, LmOk}, LmOk, 3},
        {"cancelled in the middle: the last is not made", {LmOk, LmCancelled, LmOk}, LmCancelled, 2},
        {"out of memory first", {LmOutOfMemory, LmOk}, LmOutOfMemory, 1},
        {"nothing done counts as a stop", {LmNothingDone, LmOk}, LmNothingDone, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int made = 0;
        std::vector<EngineStep> steps;
        // Each step keeps its own copy of code, which ends with the loop pass, but shares made by
        // reference.
        for (const int code : c.codes)
            steps.push_back([&made, code] {
                ++made;
                return code;
            });
        EXPECT_EQ(runUntilFailure(steps), c.result);
        EXPECT_EQ(made, c.made);
    }
}
