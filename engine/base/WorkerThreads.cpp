#include "engine/base/WorkerThreads.h"

#include "engine/base/PooledThread.h"
#include "engine/base/ProcessorCount.h"
#include "engine/base/Progress.h"

#include <vector>

namespace worker_detail {
namespace {

void joinAll(std::vector<PooledThread>& threads) noexcept
{
    for (PooledThread& t : threads)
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

void WorkerRun::startJoinAndRethrow(WorkerCount count, const std::function<std::function<void()>()>& prepareThread)
{
    std::vector<PooledThread> threads;
    try {
        // The count is re-read before each thread and may drop below the threads already
        // engaged: stop as soon as the index reaches or passes it.
        for (int i = 0; i < (count == WorkerCount::single ? 1 : orvane::utility::activeProcessorCount()); ++i) {
            std::function<void()> body = prepareThread();
            if (body)
                threads.emplace_back(std::move(body));
        }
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

