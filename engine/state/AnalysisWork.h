// Work-sharing records through which two analysis passes hand bands and items to their
// worker threads. They live in the session's engine state; only the passes touch them.
#pragma once

#include <atomic>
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
    // Workers read these without the work mutex, so they must be atomic.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> failed{false};
    std::mutex flagMutex; // held while a worker sets one of the flags
};

// The cell histogram pass hands out channel items from `counter` down to 0.
struct HistogramWork {
    std::mutex workMutex; // guards every field below
    std::int32_t counter = -1;
    bool result = false; // OR of the items' results: something was recomputed
    ProgressSpan passSpan;
    bool cancelled = false;
    bool failed = false;
};
