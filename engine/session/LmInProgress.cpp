#include "engine/session/LmInProgress.h"

#include <cmath>
#include <utility>

int callbackPercent(float fraction)
{
    const float percent = std::trunc(fraction * 100.0f);
    if (!std::isfinite(percent))
        return 0;
    // fmod is exact on integral values, so this is the two's-complement low byte.
    const double lowByte = std::fmod(double(percent), 256.0);
    return int(lowByte < 0.0 ? lowByte + 256.0 : lowByte);
}

LmInProgress::LmInProgress(LmProgressCallback callback, void* userData, const char* name, bool cancellable,
                           ProgressClock clock)
    : callback_(callback), userData_(userData), cancellable_(cancellable), clock_(std::move(clock)),
      lastCallbackTime_(clock_()), name_(name)
{
}

LmInProgress::~LmInProgress()
{
    cancellable_ = false;
    if (!autoDestruct)
        return;
    try {
        if (fraction_ < 1.0f && !cancelled_)
            setProgress(1.0f, "auto-destruct");
        flushMessages();
    } catch (...) {
        // A destructor must not throw; a callback that throws has nothing left to stop.
    }
}

void LmInProgress::setProgress(float fraction, const char*)
{
    fraction_ = fraction;
    if (!callback_)
        return;
    if (fraction != 1.0f && clock_() - lastCallbackTime_ <= kThrottle)
        return;
    const int answer = callback_(callbackPercent(fraction), userData_);
    lastCallbackTime_ = clock_();
    if (answer == kCancelAnswer && cancellable_ && !cancelled_) {
        cancellable_ = false;
        cancelled_ = true;
        throw LmExCancel();
    }
}

void LmInProgress::reset()
{
    flushMessages();
    cancelled_ = false;
    cancellable_ = false;
    fraction_ = 0.0f;
    lastCallbackTime_ = clock_();
    name_ = "";
}
