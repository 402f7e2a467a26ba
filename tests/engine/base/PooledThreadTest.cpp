#include "engine/base/PooledThread.h"

#include "engine/base/ProcessorCount.h"
#include "engine/base/Progress.h"
#include "engine/base/WorkerThreads.h"
#include "tests/engine/AllocationFailure.h"
#include "tests/engine/ProcessThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <new>
#include <set>
#include <thread>
#include <vector>

using orvane::utility::ForcedProcessorCount;

namespace {

// Bodies run on the calling thread so far: a thread of the pool counts every body it ran.
thread_local int bodiesOnThisThread = 0;

// Arrives at `latch` and waits for the others; false when they do not all come within a
// generous time, so that a run kept waiting for another fails instead of hanging.
bool meetTheOthers(std::latch& latch)
{
    latch.count_down();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!latch.try_wait()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Runs `items` numbered items that are all busy at once with those of the other runs meeting
// at `latch`, and returns the items done.
std::multiset<int> runItemsTogether(int items, std::latch& latch, std::atomic<bool>& allMet)
{
    std::mutex mutex;
    std::multiset<int> done;
    runNumberedWorkItems(items - 1, WorkerCount::onePerProcessor, [&](int item) {
        if (!meetTheOthers(latch))
            allMet = false;
        std::lock_guard lock(mutex);
        done.insert(item);
    });
    return done;
}

std::multiset<int> numbers(int count)
{
    std::multiset<int> all;
    for (int i = 0; i < count; ++i)
        all.insert(i);
    return all;
}

} // namespace

TEST(PooledThread, RunsReuseTheThreadsOfEarlierRunsEvenAfterACancel)
{
    for (int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const ForcedProcessorCount forced(processors);
        endParkedThreads();
        for (int run = 1; run <= 3; ++run) {
            // Every item busy at once: each run needs one thread per processor.
            std::latch allBusy(processors);
            std::mutex mutex;
            std::multiset<int> bodiesSeen;
            const bool cancels = run == 2;
            auto items = [&] {
                runNumberedWorkItems(processors - 1, WorkerCount::onePerProcessor, [&](int) {
                    meetTheOthers(allBusy);
                    {
                        std::lock_guard lock(mutex);
                        bodiesSeen.insert(++bodiesOnThisThread);
                    }
                    if (cancels)
                        throw LmExCancel{};
                });
            };
            if (cancels)
                EXPECT_THROW(items(), LmExCancel);
            else
                items();
            const std::vector<int> everyThreadOnItsRun(std::size_t(processors), run);
            EXPECT_EQ(bodiesSeen, std::multiset<int>(everyThreadOnItsRun.begin(), everyThreadOnItsRun.end()))
                << "run " << run;
        }
    }
}

TEST(PooledThread, ConcurrentRunsOfTwoStartersNeverWaitForEachOther)
{
    for (int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const ForcedProcessorCount forced(processors);
        std::latch allBusy(2 * processors);
        std::atomic<bool> allMet{true};
        std::multiset<int> first, second;
        std::thread otherStarter([&] { second = runItemsTogether(processors, allBusy, allMet); });
        first = runItemsTogether(processors, allBusy, allMet);
        otherStarter.join();
        EXPECT_TRUE(allMet);
        EXPECT_EQ(first, numbers(processors));
        EXPECT_EQ(second, numbers(processors));
    }
}

TEST(PooledThread, ABodyStartingARunOfItsOwnGetsFurtherThreads)
{
    for (int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const ForcedProcessorCount forced(processors);
        // Every inner item busy at once, so every outer body waits in its inner run meanwhile.
        std::latch allBusy(processors * processors);
        std::atomic<bool> allMet{true};
        std::mutex mutex;
        std::vector<std::multiset<int>> inner;
        runNumberedWorkItems(processors - 1, WorkerCount::onePerProcessor, [&](int) {
            std::multiset<int> done = runItemsTogether(processors, allBusy, allMet);
            std::lock_guard lock(mutex);
            inner.push_back(std::move(done));
        });
        EXPECT_TRUE(allMet);
        EXPECT_EQ(inner, std::vector<std::multiset<int>>(std::size_t(processors), numbers(processors)));
    }
}

TEST(PooledThread, AThreadThatCannotBeHadStopsTheRunAfterTheEngagedOnesFinished)
{
    const ForcedProcessorCount forced(4);
    endParkedThreads();
    // Two threads parked, two to be started: the allocations of both kinds fail in turn.
    std::latch twoBusy(2);
    std::atomic<bool> met{true};
    runItemsTogether(2, twoBusy, met);

    int failedWithWorkersEngaged = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        std::atomic<int> running{0};
        std::atomic<int> done{0};
        bool threw = false;
        const bool failed = allocation_failure::runFailingAfter(n, [&] {
            try {
                runNumberedWorkItems(3, WorkerCount::onePerProcessor, [&](int) {
                    ++running;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // allocates nothing
                    ++done;
                    --running;
                });
            } catch (const std::bad_alloc&) {
                threw = true;
                EXPECT_EQ(running, 0) << "a body was still running when the starter threw";
            }
        });
        EXPECT_EQ(threw, failed);
        if (!failed) {
            EXPECT_EQ(done, 4);
            break;
        }
        if (done > 0)
            ++failedWithWorkersEngaged;

        // The pool still works: a run needing all four threads at once.
        std::latch fourBusy(4);
        EXPECT_EQ(runItemsTogether(4, fourBusy, met), numbers(4));
        EXPECT_TRUE(met);
    }
    EXPECT_GE(failedWithWorkersEngaged, 2);
}

TEST(PooledThread, EndingParkedThreadsKeepsTheBusyOnes)
{
    endParkedThreads();
    std::promise<void> release;
    const std::future<void> released = release.get_future();
    PooledThread busy([&] {
        ++bodiesOnThisThread;
        released.wait();
    });
    {
        PooledThread idle([] { ++bodiesOnThisThread; }); // joined by its destructor
    }
    const long before = threadsOfThisProcess();
    endParkedThreads();
    EXPECT_TRUE(threadsBecome(before - 1)) << "the parked thread ended";

    release.set_value();
    busy.join();
    int seen = 0;
    PooledThread next([&] { seen = ++bodiesOnThisThread; });
    next.join();
    EXPECT_EQ(seen, 2) << "the busy thread was parked again when joined";
}
