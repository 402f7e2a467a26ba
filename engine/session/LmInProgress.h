// The progress reporter of one engine operation: throttles the caller's callback, turns
// its cancel answer into LmExCancel and sends the final 100 %.
//
// It is also the operation's cancel state (Cancellation.h): from its construction until its
// reset or destruction it is the operation the constructing thread works for, so the worker
// threads of the operation stop at their cancel points once it is cancelled. Reports and
// cancel points may come from several threads at once; the callback is called by one thread
// at a time.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/base/Cancellation.h"
#include "engine/base/Progress.h"
#include "engine/session/EngineMessages.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// The reporter's time source; tests inject their own.
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

// Makes the reporters constructed while it lives without a clock of their own read `clock`
// in place of the steady clock, so that tests can let every report of the reporters the entry
// points make through the throttle. One at a time.
class ForcedProgressClock {
public:
    explicit ForcedProgressClock(ProgressClock clock);
    ~ForcedProgressClock();
    ForcedProgressClock(const ForcedProgressClock&) = delete;
    ForcedProgressClock& operator=(const ForcedProgressClock&) = delete;
};

class LmInProgress : public orvane::utility::IiUI, public OperationCancel {
public:
    // The callback answer that asks an operation to stop.
    static constexpr int kCancelAnswer = 2;
    // Reports closer together than this reach the callback only when they announce 1.0.
    static constexpr std::chrono::microseconds kThrottle{100000};

    // `name` must outlive the reporter; it is never passed to the callback. Without a clock the
    // reporter reads the steady clock (or a ForcedProgressClock's).
    LmInProgress(LmProgressCallback callback, void* userData, const char* name, bool cancellable,
                 ProgressClock clock = {});
    LmInProgress(const LmInProgress&) = delete;
    LmInProgress& operator=(const LmInProgress&) = delete;
    // Unless cancelled, sends 100 % when the last fraction was below 1; then flushes the
    // engine messages. Neither happens once autoDestruct is cleared. Never throws.
    ~LmInProgress() override;

    // Records the fraction and, past the throttle or at exactly 1.0, calls the callback with
    // the low 8 bits of the truncated percentage. Throws LmExCancel the first time a
    // cancellable reporter's callback answers 2; later answers are ignored.
    void setProgress(float fraction, const char* text) override;

    // Whether a cancel was honoured; any thread.
    bool cancelled() const noexcept override { return cancelled_.load(std::memory_order_acquire); }
    // Calls the callback with the last fraction unless the throttle holds it back or another
    // thread is calling it; throws LmExCancel as setProgress does. Only while cancellable.
    void askCaller() override;
    // Makes the reporter cancellable or not; returns whether it was.
    bool heedCancel(bool heed) noexcept override { return cancellable_.exchange(heed); }

    // Flushes the engine messages and leaves the reporter idle: not cancellable, not
    // cancelled, fraction 0, unnamed, no longer the constructing thread's operation. It never
    // throws afterwards.
    void reset();
    void flushMessages() { flushEngineMessages(); }

    // A session clears this on its own reporter so that ending the session reports nothing.
    bool autoDestruct = true;

    float fraction() const { return fraction_.load(std::memory_order_relaxed); }
    bool cancellable() const { return cancellable_.load(std::memory_order_relaxed); }
    const char* name() const { return name_; }

private:
    bool throttled() const;
    // With callMutex_ held: calls the callback with `fraction`, and throws LmExCancel when it
    // answers 2 to a cancellable reporter that was not cancelled yet.
    void callBack(float fraction);

    LmProgressCallback callback_;
    void* userData_;
    std::atomic<float> fraction_{0.0f};
    std::atomic<bool> cancellable_;
    std::atomic<bool> cancelled_{false};
    ProgressClock clock_;
    std::mutex callMutex_; // held while the callback runs
    std::atomic<std::chrono::steady_clock::time_point> lastCallbackTime_;
    const char* name_;
    std::optional<CancelScope> scope_; // while this is the constructing thread's operation
};

// The percentage the callback receives for a fraction: trunc(fraction x 100), formed in
// single precision, reduced to its low 8 bits (1.01 gives 101, 2.56 gives 0).
int callbackPercent(float fraction);
