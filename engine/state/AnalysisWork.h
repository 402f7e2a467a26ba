// The work-sharing record through which the gradient pass hands bands of rows to its worker
// threads. It lives in the session's engine state; only the pass touches it.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/base/IndexPoint.h"
#include "engine/base/Progress.h"

// The gradient pass hands out bands of rows from `next` up to `last`.
struct GradientWork {
    std::mutex workMutex; // guards next, last, start and passSpan
    std::int32_t bandHeight = 64;
    IndexPoint next{0, 0};
    IndexPoint last{-1, -1};
    IndexPoint start{0, 0};
    ProgressSpan passSpan;
};
