// The progress reporter of one engine operation: throttles the caller's callback, turns
// its cancel answer into LmExCancel and sends the final 100 %.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/base/Progress.h"
#include "engine/session/EngineMessages.h"

#include <chrono>
#include <functional>

// The reporter's time source; tests inject their own.
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

class LmInProgress : public orvane::utility::IiUI {
public:
    // The callback answer that asks an operation to stop.
    static constexpr int kCancelAnswer = 2;
    // Reports closer together than this reach the callback only when they announce 1.0.
    static constexpr std::chrono::microseconds kThrottle{100000};

    // `name` must outlive the reporter; it is never passed to the callback.
    LmInProgress(LmProgressCallback callback, void* userData, const char* name, bool cancellable,
                 ProgressClock clock = std::chrono::steady_clock::now);
    LmInProgress(const LmInProgress&) = delete;
    LmInProgress& operator=(const LmInProgress&) = delete;
    // Unless cancelled, sends 100 % when the last fraction was below 1; then flushes the
    // engine messages. Neither happens once autoDestruct is cleared. Never throws.
    ~LmInProgress() override;

    // Records the fraction and, past the throttle or at exactly 1.0, calls the callback with
    // the low 8 bits of the truncated percentage. Throws LmExCancel the first time a
    // cancellable reporter's callback answers 2; later answers are ignored.
    void setProgress(float fraction, const char* text) override;

    // Flushes the engine messages and leaves the reporter idle: not cancellable, not
    // cancelled, fraction 0, unnamed. It never throws afterwards.
    void reset();
    void flushMessages() { flushEngineMessages(); }

    // A session clears this on its own reporter so that ending the session reports nothing.
    bool autoDestruct = true;

    float fraction() const { return fraction_; }
    bool cancellable() const { return cancellable_; }
    bool cancelled() const { return cancelled_; }
    const char* name() const { return name_; }

private:
    LmProgressCallback callback_;
    void* userData_;
    float fraction_ = 0.0f;
    bool cancellable_;
    bool cancelled_ = false;
    ProgressClock clock_;
    std::chrono::steady_clock::time_point lastCallbackTime_;
    const char* name_;
};

// The percentage the callback receives for a fraction: trunc(fraction x 100), formed in
// single precision, reduced to its low 8 bits (1.01 gives 101, 2.56 gives 0).
int callbackPercent(float fraction);
