#include "engine/base/WorkerThreads.h"

#include "engine/base/ProcessorCount.h"
#include "engine/base/Progress.h"

#include <thread>
#include <vector>

namespace worker_detail {
namespace {

void joinAll(std::vector<std::thread>& threads) noexcept
{
    for (std::thread& t : threads)
        t.join();
}

} // namespace

void WorkerRun::noteException(std::exception_ptr e) noexcept
{
    try {
        std::rethrow_exception(e);
    } catch (const LmExCancel&) {
        cancelled_.store(true, std::memory_order_relaxed);
    } catch (...) {
        failed_.store(true, std::memory_order_relaxed);
    }
}

void WorkerRun::guard(const std::function<void()>& body) noexcept
{
    try {
        body();
    } catch (...) {
        noteException(std::current_exception());
    }
}

void WorkerRun::startJoinAndRethrow(WorkerCount count, const std::function<std::function<void()>()>& prepareThread)
{
    std::vector<std::thread> threads;
    try {
        // The count is re-read before each start and may drop below the threads already
        // started: stop as soon as the index reaches or passes it.
        for (int i = 0; i < (count == WorkerCount::single ? 1 : orvane::utility::activeProcessorCount()); ++i)
            threads.emplace_back(prepareThread());
    } catch (...) {
        // The running workers point into the caller's arrays: stop them and wait for them
        // before the starter's own exception leaves.
        noteException(std::current_exception());
        joinAll(threads);
        throw;
    }
    joinAll(threads);
    if (cancelled_.load(std::memory_order_relaxed))
        throw LmExCancel{};
    if (failed_.load(std::memory_order_relaxed))
        throw kWorkerFailureText;
}

} // namespace worker_detail

void runNumberedWorkItems(int highest, WorkerCount count, const std::function<void(int)>& doItem)
{
    int next = highest;
    runWorkerThreads(
        count,
        [&next]() -> std::optional<int> {
            if (next < 0)
                return std::nullopt;
            return next--;
        },
        doItem);
}

