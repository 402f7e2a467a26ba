// Progress receivers and the spans through which engine routines report fractions 0..1.
#pragma once

#include "engine/base/Cancellation.h"

namespace orvane::utility {

// Receives an operation's progress; `text` describes the step and may be ignored.
class IiUI {
public:
    virtual void setProgress(float fraction, const char* text) = 0;
    virtual ~IiUI() = default;
};

} // namespace orvane::utility

// Maps the fraction of one step onto the sub-range [from, to] of its receiver's range.
// Cheap to copy; routines take it by value. A span without a receiver reports nothing.
class ProgressSpan {
public:
    ProgressSpan() = default;
    ProgressSpan(orvane::utility::IiUI* receiver, float x);

    // Reports fraction f of this step, then passes a cancel point (Cancellation.h), with or
    // without a receiver. May throw LmExCancel.
    void set(float f, const char* text = "");
    // The span of the next step, from this span's current fraction up to e; this span's
    // current fraction becomes e. Reports nothing.
    ProgressSpan sub(float e);

    float map(float f) const { return (1.0f - f) * from_ + f * to_; }
    orvane::utility::IiUI* receiver() const { return receiver_; }
    float from() const { return from_; }
    float to() const { return to_; }
    float current() const { return current_; }

private:
    orvane::utility::IiUI* receiver_ = nullptr;
    float from_ = 0.0f;
    float to_ = 1.0f;
    float current_ = 0.0f;
};
