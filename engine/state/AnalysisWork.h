// The work-sharing record through which the gradient pass hands bands of rows to its worker
// threads. It lives in the session's engine state; only the pass touches it.
#pragma once

#include <cstdint>
#include <mutex>

#include <blitz/tinyvec2.h>

#include "engine/base/Progress.h"

using RowColumn = blitz::TinyVector<int, 2>;

// The gradient pass hands out bands of rows from `next` up to `last`.
struct GradientWork {
    std::mutex workMutex; // guards next, last, start and passSpan
    std::int32_t bandHeight = 64;
    RowColumn next = RowColumn(0, 0);
    RowColumn last = RowColumn(-1, -1);
    RowColumn start = RowColumn(0, 0);
    ProgressSpan passSpan;
};
