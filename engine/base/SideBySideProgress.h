// One span for two pieces of work that run side by side, each reporting its own fraction: the
// span shows the mean of the two, so the progress moves while either of them works (also when
// one has ended and the other goes on alone) and never goes back.
//
// Example (two bands built at once):
//     SideBySideProgress bands(span.sub(0.8f));
//     SideWork other([&] { build(second, bands.second()); });
//     build(first, bands.first());
//     other.finish();
#pragma once

#include "engine/base/Progress.h"

#include <array>
#include <mutex>

class SideBySideProgress {
public:
    explicit SideBySideProgress(ProgressSpan span) : span_(span) {}
    SideBySideProgress(const SideBySideProgress&) = delete;
    SideBySideProgress& operator=(const SideBySideProgress&) = delete;

    // The spans the two pieces report through; valid while this object lives.
    ProgressSpan first() { return ProgressSpan(&pieces_[0], 0.0f); }
    ProgressSpan second() { return ProgressSpan(&pieces_[1], 0.0f); }

private:
    class Piece : public orvane::utility::IiUI {
    public:
        Piece(SideBySideProgress& whole, int index) : whole_(whole), index_(index) {}
        void setProgress(float fraction, const char*) override { whole_.report(index_, fraction); }

    private:
        SideBySideProgress& whole_;
        int index_;
    };

    // Any thread; may throw LmExCancel as ProgressSpan::set does.
    void report(int piece, float fraction);

    ProgressSpan span_;
    std::array<Piece, 2> pieces_{Piece(*this, 0), Piece(*this, 1)};
    std::mutex mutex_; // guards what follows and keeps the reports of the mean in order
    std::array<float, 2> fractions_{0.0f, 0.0f};
    float shown_ = 0.0f;
};
