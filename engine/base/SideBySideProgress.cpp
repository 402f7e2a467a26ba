/*
 * Folds both pieces' fractions into one mean, passed on only when it rises.
 */
#include "engine/base/SideBySideProgress.h"

void SideBySideProgress::report(int piece, float fraction)
{
    const std::lock_guard lock(mutex_);
    fractions_[std::size_t(piece)] = fraction;
    const float mean = 0.5f * (fractions_[0] + fractions_[1]);
    if (mean > shown_) {
        // Recorded before set(), which may throw.
        shown_ = mean;
        span_.set(mean);
    }
}
