// What spreading work over threads costs by itself: worker runs per second whose items do
// nothing, on the processors the process may use (`taskset -c 0` for one), as the median of
// three rounds. A run with one item per processor engages every thread; a run with one item
// engages one.
// Usage: bench_worker_runs [runs per round, default 2000]
#include "engine/base/ProcessorCount.h"
#include "engine/base/WorkerThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double runsPerSecond(int runs, int highestItem)
{
    std::array<double, 3> rates{};
    std::atomic<int> items{0};
    for (double& rate : rates) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
            runNumberedWorkItems(highestItem, WorkerCount::onePerProcessor,
                                 [&items](int) { items.fetch_add(1, std::memory_order_relaxed); });
        rate = runs / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (items != 3 * runs * (highestItem + 1))
        std::fprintf(stderr, "items lost\n");
    std::sort(rates.begin(), rates.end());
    return rates[1];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int processors = orvane::utility::activeProcessorCount();
    std::printf("%d processors, %d runs per round\n", processors, runs);
    for (int items : {processors, 1}) {
        const double rate = runsPerSecond(runs, items - 1);
        std::printf("empty run of %d item%s: %8.0f runs/s  %7.1f us a run\n", items, items == 1 ? " " : "s", rate,
                    1e6 / rate);
    }
}
