/*
 * Reports step fractions to a receiver, with nested spans mapped directly onto the outermost
 * range.
 */
#include "engine/base/Progress.h"

ProgressSpan::ProgressSpan(orvane::utility::IiUI* receiver, float x) : receiver_(receiver), current_(x)
{
    if (receiver_)
        receiver_->setProgress(map(x), "");
}

void ProgressSpan::set(float f, const char* text)
{
    if (receiver_) {
        current_ = f;
        receiver_->setProgress(map(f), text);
    }
    cancelPoint();
}

ProgressSpan ProgressSpan::sub(float e)
{
    ProgressSpan next;
    next.receiver_ = receiver_;
    // After set(0.2) on a 0..1 span with a receiver, sub(0.6) covers 0.2..0.6.
    next.from_ = map(current_);
    next.to_ = map(e);
    next.current_ = 0.0f;
    current_ = e;
    return next;
}
