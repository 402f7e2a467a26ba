#include "engine/base/WorkerThreads.h"

#include "engine/base/PooledThread.h"
#include "engine/base/ProcessorCount.h"

#include <atomic>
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

void WorkerRun::startJoinAndRethrow(WorkerCount count, const std::function<std::function<void()>()>& prepareThread,
                                    const std::function<void()>& whileWaiting)
{
    std::vector<PooledThread> threads;
    try {
        // The count is re-read before each thread and may drop below the threads already
        // engaged: stop as soon as the index reaches or passes it.
        for (int i = 0; i < (count == WorkerCount::single ? 1 : orvane::utility::activeProcessorCount()); ++i) {
            std::function<void()> body = prepareThread();
            if (!body)
                continue;
            running_.add();
            try {
                threads.emplace_back(std::move(body));
            } catch (...) {
                running_.finished(); // never started
                throw;
            }
        }
    } catch (...) {
        // The running workers point into the caller's arrays: stop them and wait for them
        // before the starter's own exception leaves.
        noteException(std::current_exception());
        running_.wait([] {});
        joinAll(threads);
        throw;
    }
    // A cancel the starter meets while it waits stops the workers at their next take.
    running_.wait([&] {
        try {
            if (whileWaiting)
                whileWaiting();
            else
                cancelPoint();
        } catch (...) {
            noteException(std::current_exception());
            throw;
        }
    });
    joinAll(threads);
    if (cancelled_.load(std::memory_order_relaxed))
        throw LmExCancel{};
    if (failed_.load(std::memory_order_relaxed))
        throw kWorkerFailureText;
}

} // namespace worker_detail

void runNumberedWorkItems(int highest, WorkerCount count, const std::function<void(int)>& doItem,
                          const std::function<void()>& whileWaiting)
{
    int next = highest;
    runWorkerThreads(
        count,
        [&next]() -> std::optional<int> {
            if (next < 0)
                return std::nullopt;
            return next--;
        },
        doItem, whileWaiting);
}

void runNumberedWorkItems(int highest, WorkerCount count, const std::function<void(int)>& doItem, ProgressSpan span)
{
    std::atomic<int> finished{0};
    const float items = float(highest + 1);
    runNumberedWorkItems(
        highest, count,
        [&](int item) {
            doItem(item);
            finished.fetch_add(1, std::memory_order_relaxed);
        },
        [&] { span.set(float(finished.load(std::memory_order_relaxed)) / items); });
}
