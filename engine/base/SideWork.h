// Work that runs beside the calling thread while the caller goes on with something else.
//
// With more than one processor the work starts at once on a thread of its own (a parked one of
// the engine's pool, see PooledThread.h); with one (or when no thread can be had) it runs on
// the calling thread before the constructor returns, so a single processor never switches
// between the two. `finish()` waits for the work and throws what it threw. The destructor
// waits too but drops the work's exception: it runs when the caller leaves early, and the
// caller's own exception is the one to report. Both wait passing cancel points (Cancellation.h),
// so the caller is still asked meanwhile and a cancel stops the work at its own cancel points;
// finish() then throws LmExCancel even when the work had ended before it noticed.
//
// Example (the colour levels beside the segmentation, which do not share what they write):
//     SideWork levels([&] { colourLevels.run(ProgressSpan()); });
//     segment(state, span);
//     levels.finish();
#pragma once

#include "engine/base/PooledThread.h"
#include "engine/base/RunningWork.h"

#include <exception>
#include <functional>

class SideWork {
public:
    explicit SideWork(std::function<void()> work);
    ~SideWork();
    SideWork(const SideWork&) = delete;
    SideWork& operator=(const SideWork&) = delete;

    // Waits for the work; rethrows its exception, once.
    void finish();

private:
    void run() noexcept;

    std::function<void()> work_;
    std::exception_ptr failure_;
    RunningWork running_;
    PooledThread thread_;
};
