// The one way the engine spreads a stage over worker threads.
//
// The calling (starter) thread engages worker threads (parked ones of the engine's pool, or new
// ones when too few are parked), hands each its first work item, waits for all of them and
// turns a failure inside any worker into one exception of its own:
//   - LmExCancel thrown by any worker (or by a progress report) becomes LmExCancel again;
//   - any other exception becomes the text exception kWorkerFailureText (a const char*);
//   - cancellation wins when both happened.
// Once a worker has failed or been cancelled, every further take hands out nothing, so the
// others stop after the item they are on. A thread whose first item would be nothing is not
// engaged at all. No worker outlives the call: if the starter itself fails (a progress report
// while handing out first items, a thread that cannot be started), every engaged worker is
// stopped and joined before the starter's exception leaves.
//
// Every take is a cancel point (Cancellation.h), and so is the starter's wait, every few
// hundredths of a second: a cancelled operation stops its workers after the item they are on
// (or sooner, at the item's own cancel points), and the caller is still asked while the starter
// waits.
//
// Example (three colour channels, items 2, 1, 0, one thread per processor):
//     runNumberedWorkItems(2, WorkerCount::onePerProcessor, [&](int channel) { filter(channel); });
#pragma once

#include "engine/base/Cancellation.h"
#include "engine/base/Progress.h"
#include "engine/base/RunningWork.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

inline constexpr const char* kWorkerFailureText = "Unhandled exception in worker thread.";

enum class WorkerCount {
    onePerProcessor, // the processor count is read anew before each thread is engaged
    single,          // exactly one worker thread
};

namespace worker_detail {

// The work-sharing record of one run: the work mutex and the two stop flags.
class WorkerRun {
public:
    std::mutex mutex; // held only while an item is taken

    bool stopped() const noexcept { return cancelled_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed); }

    // Runs `body` in a worker; an exception leaving it sets a stop flag instead of leaving the
    // thread. Then the worker counts as finished: it must touch nothing of the run afterwards.
    // Takes the body as it is: wrapping it would allocate outside the guard.
    template <typename Body>
    void guard(const Body& body) noexcept
    {
        try {
            body();
        } catch (...) {
            noteException(std::current_exception());
        }
        running_.finished();
    }

    // Engages threads as `count` says; for each, `prepareThread` (run in the starting thread)
    // takes the first item and returns the thread's body, which must run guard(), or an empty
    // function when there was no item. Waits for them all, calling `whileWaiting` meanwhile
    // (when given; a cancel point otherwise), then throws what the workers reported.
    void startJoinAndRethrow(WorkerCount count, const std::function<std::function<void()>()>& prepareThread,
                             const std::function<void()>& whileWaiting);

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> failed_{false};
    RunningWork running_;
    void noteException(std::exception_ptr e) noexcept;
};

} // namespace worker_detail

// Runs a stage's work items on worker threads and returns once all are done.
//  - `nextItem()` returns std::optional<Item>: the next item, or std::nullopt when none is
//    left. It is called with the work mutex held (by the starter for each thread's first item,
//    by the workers for further ones), never after a worker failed, and may report progress;
//    an exception from it counts as a failure of the thread that called it.
//  - `doItem(const Item&)` does one item without any lock. It is called concurrently from
//    several threads, so items must write disjoint outputs (or guard what they share).
//  - `whileWaiting()`, when given, runs on the starter every few hundredths of a second while
//    it waits for the workers, in place of its cancel point: a report of how far they are (a
//    ProgressSpan::set is a cancel point too). An exception from it stops the workers at their
//    next take and leaves the call once they ended.
template <typename NextItem, typename DoItem>
void runWorkerThreads(WorkerCount count, NextItem&& nextItem, const DoItem& doItem,
                      const std::function<void()>& whileWaiting = {})
{
    using Item = typename std::invoke_result_t<NextItem&>::value_type;
    worker_detail::WorkerRun run;
    auto take = [&]() -> std::optional<Item> {
        std::lock_guard lock(run.mutex);
        if (run.stopped())
            return std::nullopt;
        cancelPoint();
        return nextItem();
    };
    run.startJoinAndRethrow(count, [&]() -> std::function<void()> {
        std::optional<Item> first = take();
        if (!first)
            return {};
        return [&run, &take, &doItem, first = std::move(first)] {
            run.guard([&] {
                for (std::optional<Item> item = first; item; item = take())
                    doItem(*item);
            });
        };
    }, whileWaiting);
}

// Numbered items handed out from `highest` down to 0, so the highest starts first. While the
// starter waits, it reports through `span` the share of the items finished...
void runNumberedWorkItems(int highest, WorkerCount count, const std::function<void(int)>& doItem,
                          ProgressSpan span = {});
// ... or calls `whileWaiting` as runWorkerThreads does.
void runNumberedWorkItems(int highest, WorkerCount count, const std::function<void(int)>& doItem,
                          const std::function<void()>& whileWaiting);

