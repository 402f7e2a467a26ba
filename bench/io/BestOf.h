// The best time of several runs of a step, for the file benchmarks.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The shortest of `runs` runs, in milliseconds; -1 when a run fails.
inline double bestOf(int runs, const std::function<bool()>& run)
{
    double best = 1e30;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
