/*
 * Reports an operation's progress to the caller's callback and turns its cancel answer into an
 * exception. Reports and cancel points both pass the throttle and callMutex_ before the callback
 * runs, and each callback restarts the throttle interval. The fraction and the cancel flags are
 * atomics, so they can be read without the mutex.
 */
#include "engine/session/LmInProgress.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

std::mutex forcedClockMutex;
ProgressClock forcedClock;

ProgressClock defaultClock()
{
    std::lock_guard lock(forcedClockMutex);
    return forcedClock ? forcedClock : ProgressClock(std::chrono::steady_clock::now);
}

} // namespace

ForcedProgressClock::ForcedProgressClock(ProgressClock clock)
{
    std::lock_guard lock(forcedClockMutex);
    forcedClock = std::move(clock);
}

ForcedProgressClock::~ForcedProgressClock()
{
    std::lock_guard lock(forcedClockMutex);
    forcedClock = nullptr;
}

// A fraction of -0.5 gives -50, which becomes 206; NaN and the infinities give 0.
int callbackPercent(float fraction)
{
    const float percent = std::trunc(fraction * 100.0f);
    if (!std::isfinite(percent))
        return 0;
    // fmod is exact on integral values, so this is the two's-complement low byte.
    const double lowByte = std::fmod(double(percent), 256.0);
    return int(lowByte < 0.0 ? lowByte + 256.0 : lowByte);
}

// The throttle interval starts at construction, so fractions other than 1.0 stay silent for the
// first 100 ms. lastCallbackTime_ is initialised by calling clock_, which must therefore stay
// declared before it.
LmInProgress::LmInProgress(LmProgressCallback callback, void* userData, const char* name, bool cancellable,
                           ProgressClock clock)
    : callback_(callback), userData_(userData), cancellable_(cancellable),
      clock_(clock ? std::move(clock) : defaultClock()), lastCallbackTime_(clock_()), name_(name)
{
    scope_.emplace(this);
}

LmInProgress::~LmInProgress()
{
    // With this cleared, an answer of 2 to the final report cannot raise LmExCancel.
    cancellable_ = false;
    scope_.reset();
    if (!autoDestruct)
        return;
    try {
        if (fraction() < 1.0f && !cancelled())
            setProgress(1.0f, "auto-destruct");
        flushMessages();
    } catch (...) {
        // A destructor must not throw; a callback that throws has nothing left to stop.
    }
}

bool LmInProgress::throttled() const
{
    return clock_() - lastCallbackTime_.load(std::memory_order_relaxed) <= kThrottle;
}

void LmInProgress::callBack(float fraction)
{
    const int answer = callback_(callbackPercent(fraction), userData_);
    lastCallbackTime_.store(clock_(), std::memory_order_relaxed);
    // The exchange lets a single caller take the cancel, and the cancelled() test keeps a reporter
    // made cancellable again from throwing a second time.
    if (answer == kCancelAnswer && cancellable_.exchange(false) && !cancelled()) {
        cancelled_.store(true, std::memory_order_release);
        throw LmExCancel();
    }
}

void LmInProgress::setProgress(float fraction, const char*)
{
    fraction_.store(fraction, std::memory_order_relaxed);
    if (!callback_)
        return;
    if (fraction != 1.0f && throttled())
        return;
    // The throttle is tested again under the lock because another thread may have called back
    // while this one waited.
    const std::lock_guard lock(callMutex_);
    if (fraction == 1.0f || !throttled())
        callBack(fraction);
}

void LmInProgress::askCaller()
{
    if (!callback_ || !cancellable() || throttled())
        return;
    // Trying the lock keeps a cancel point from waiting behind another thread's running callback.
    const std::unique_lock lock(callMutex_, std::try_to_lock);
    if (lock.owns_lock() && !throttled())
        callBack(fraction());
}

void LmInProgress::reset()
{
    flushMessages();
    scope_.reset();
    cancelled_ = false;
    cancellable_ = false;
    fraction_ = 0.0f;
    lastCallbackTime_ = clock_();
    name_ = "";
}
