/*
 * Checks runWorkerThreads, which feeds worker threads from a callable giving the next item or
 * nothing, and runNumberedWorkItems, which does the items from a highest number down to 0. The
 * starting thread fetches the first item for each new thread and the workers fetch the rest
 * themselves. Atomics and latches hold workers at chosen points so that the outcome does not hang
 * on timing, and the logs are compared after the run has joined its threads. A failure on either
 * side stops further items and reaches the caller once the workers have ended.
 */
#include "engine/base/WorkerThreads.h"

#include "engine/base/ProcessorCount.h"
#include "engine/base/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using orvane::utility::ForcedProcessorCount;

namespace {

// Hands out items highest..0 and records what the starting thread handed to each new thread.
struct RecordingCountdown {
    explicit RecordingCountdown(int highest) : next(highest) {}

    int next;
    // Set on the thread that builds the object, so fetches by the workers are told apart and left
    // out of firstItems.
    std::thread::id starter = std::this_thread::get_id();
    std::vector<int> firstItems; // -1 for a thread that got nothing

    // Takes no lock, so calls must not overlap, even when they come from different threads. Once
    // next is below 0, each call gives nothing.
    std::optional<int> operator()()
    {
        std::optional<int> item;
        if (next >= 0)
            item = next--;
        if (std::this_thread::get_id() == starter)
            firstItems.push_back(item.value_or(-1));
        return item;
    }
};

// Records every item done and the thread that did it.
struct ItemLog {
    std::mutex mutex;
    std::vector<int> items;
    std::set<std::thread::id> threads;

    void add(int item)
    {
        std::lock_guard lock(mutex);
        items.push_back(item);
        threads.insert(std::this_thread::get_id());
    }
    // Compares without regard to order but still shows an item done twice. It reads without the
    // mutex, so call it after the workers have ended.
    std::multiset<int> itemSet() const { return {items.begin(), items.end()}; }
};

// Turns a thrown const char* into text; an exception of another type passes through to the test.
std::string failureText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const char* text) {
        return text;
    }
    return "";
}

} // namespace

TEST(WorkerThreads, ThreadsPerProcessorAndFirstItemsHandedOutByTheStarter)
{
    struct Case {
        int processors;
        std::vector<int> firstItems;
    };
    const Case cases[] = {
        {0, {2}}, // no processor reported: one worker still does the work
        {1, {2}},
        {2, {2, 1}},
        {8, {2, 1, 0, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processors);
        ForcedProcessorCount forced(c.processors);
        RecordingCountdown items{2};
        ItemLog log;
        // The first items stay busy until every started thread has one, so no worker takes a
        // further item while the starter is still handing out first ones.
        const int busyTogether = std::min<int>(3, c.firstItems.size());
        std::atomic<int> started{0};
        runWorkerThreads(WorkerCount::onePerProcessor, items, [&](int item) {
            ++started;
            while (started < busyTogether)
                std::this_thread::yield();
            log.add(item);
        });
        EXPECT_EQ(items.firstItems, c.firstItems);
        EXPECT_EQ(log.itemSet(), (std::multiset<int>{0, 1, 2}));
    }
}

TEST(WorkerThreads, OneWorkerDoesTheItemsHighestFirst)
{
    for (int processors : {0, 1}) {
        ForcedProcessorCount forced(processors);
        ItemLog log;
        runNumberedWorkItems(2, WorkerCount::onePerProcessor, [&](int item) { log.add(item); });
        EXPECT_EQ(log.items, (std::vector<int>{2, 1, 0}));
        EXPECT_EQ(log.threads.size(), 1u);
        EXPECT_EQ(log.threads.count(std::this_thread::get_id()), 0u) << "the work runs on a worker thread";
    }
}

TEST(WorkerThreads, SingleWorkerIgnoresTheProcessorCount)
{
    ForcedProcessorCount forced(8);
    ItemLog log;
    runNumberedWorkItems(5, WorkerCount::single, [&](int item) { log.add(item); });
    EXPECT_EQ(log.items, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(log.threads.size(), 1u);
}

TEST(WorkerThreads, ManyItemsOnAllProcessorsAreEachDoneOnce)
{
    ItemLog log;
    runNumberedWorkItems(99, WorkerCount::onePerProcessor, [&](int item) { log.add(item); });
    std::multiset<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.insert(i);
    EXPECT_EQ(log.itemSet(), expected);
}

TEST(WorkerThreads, StartingStopsWhenTheProcessorCountDropsBelowTheThreadsStarted)
{
    // The count is read before each start: 3, 3, then 1. The third read finds two threads
    // already started, more than the count, and must end the starting.
    std::atomic<int> reads{0};
    ForcedProcessorCount forced([&reads] { return ++reads <= 2 ? 3 : 1; });
    RecordingCountdown items{5};
    ItemLog log;
    runWorkerThreads(WorkerCount::onePerProcessor, items, [&](int item) { log.add(item); });
    EXPECT_EQ(items.firstItems.size(), 2u);
    // The two threads already started still have to finish all six items between them.
    EXPECT_EQ(log.itemSet(), (std::multiset<int>{0, 1, 2, 3, 4, 5}));
}

TEST(WorkerThreads, WorkerFailuresAreReportedAfterEveryWorkerEnded)
{
    struct Case {
        const char* name;
        std::function<void()> item2, item1; // run concurrently on two threads
        bool cancelled;
    };
    const auto cancel = [] { throw LmExCancel{}; };
    const auto fail = [] { throw std::runtime_error("boom"); };
    const auto outOfMemory = [] { throw std::bad_alloc(); };
    const auto fine = [] {};
    // A cancel wins over another failure whichever item raises it. Other exceptions lose their
    // type on the way, bad_alloc included, and arrive as one fixed text.
    const Case cases[] = {
        {"failure", fail, fine, false},
        {"out of memory in a worker", fine, outOfMemory, false},
        {"cancel", fine, cancel, true},
        {"cancel and failure", cancel, fail, true},
        {"failure and cancel", fail, cancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForcedProcessorCount forced(3);
        // Items 2 and 1 fail only once all three items have started, so item 0 was handed
        // out before any failure could stop the handing out.
        std::latch allStarted(3);
        std::atomic<int> running{0};
        std::atomic<bool> item0Done{false};
        auto run = [&] {
            runNumberedWorkItems(2, WorkerCount::onePerProcessor, [&](int item) {
                if (item == 0) {
                    // Set before the count down, so the flag is true by the time the latch lets
                    // the other two items fail.
                    item0Done = true;
                    allStarted.count_down();
                    return;
                }
                ++running;
                allStarted.arrive_and_wait();
                // Its destructor also runs when the item throws, so running is back at 0 only
                // after both items have been left.
                struct Leave {
                    std::atomic<int>& n;
                    ~Leave() { --n; }
                } leave{running};
                (item == 2 ? c.item2 : c.item1)();
            });
        };
        if (c.cancelled) {
            EXPECT_THROW(run(), LmExCancel);
        } else {
            EXPECT_EQ(failureText(run), "Unhandled exception in worker thread.");
        }
        EXPECT_EQ(running, 0) << "a worker was still running when the starter threw";
        EXPECT_TRUE(item0Done) << "items already started on another thread finish";
    }
}

TEST(WorkerThreads, NoFurtherItemIsTakenAfterAWorkerFailed)
{
    ForcedProcessorCount forced(1);
    ItemLog log;
    EXPECT_THROW(runNumberedWorkItems(5, WorkerCount::onePerProcessor,
                                      [&](int item) {
                                          log.add(item);
                                          if (item == 4)
                                              throw LmExCancel{};
                                      }),
                 LmExCancel);
    // The one worker takes 5 and 4; item 4 is logged before it throws, and 3..0 must stay
    // untouched.
    EXPECT_EQ(log.items, (std::vector<int>{5, 4}));
}

TEST(WorkerThreads, AStarterFailureStopsAndJoinsTheWorkersAlreadyStarted)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"cancel from a progress report", [] { throw LmExCancel{}; }},
        {"other failure", [] { throw std::runtime_error("no thread"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForcedProcessorCount forced(4);
        std::latch starterFailing(1);
        std::atomic<bool> firstItemFinished{false};
        int next = 5;
        int starts = 0;
        auto nextItem = [&]() -> std::optional<int> {
            // The first worker waits on the latch, so the second fetch comes from the starter. The
            // latch opens before the throw; otherwise the worker would never end and the starter
            // could not join it.
            if (++starts == 2) {
                starterFailing.count_down();
                c.raise();
            }
            // Never gives an empty item, so the run ends only because the starter's failure stops
            // the worker from fetching more.
            return next--;
        };
        auto run = [&] {
            runWorkerThreads(WorkerCount::onePerProcessor, nextItem, [&](int) {
                starterFailing.wait(); // still busy when the starter fails
                firstItemFinished = true;
            });
        };
        try {
            run();
            ADD_FAILURE() << "the starter's exception was swallowed";
        } catch (const LmExCancel&) {
            EXPECT_STREQ(c.name, "cancel from a progress report");
        } catch (const std::runtime_error& e) {
            // Unlike a worker's failure, the starter's keeps its type and message.
            EXPECT_STREQ(e.what(), "no thread");
        }
        EXPECT_TRUE(firstItemFinished) << "the started worker was not joined";
    }
}
