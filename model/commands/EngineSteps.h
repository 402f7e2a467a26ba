#ifndef TW_MODEL_COMMANDS_ENGINESTEPS_H
#define TW_MODEL_COMMANDS_ENGINESTEPS_H

#include <functional>
#include <vector>

// An engine call of a command's execute, answering an engine result code.
using EngineStep = std::function<int()>;

// Makes the calls in order until one answers other than LmOk and answers that code; LmOk when
// every call succeeded. The calls after a failure are never made: a failed or cancelled call
// has rolled its own work back, and the rest would work on a state the command did not
// expect (a merge-back after a failed copy-in would write stale statuses back).
int runUntilFailure(const std::vector<EngineStep>& steps);

#endif
