#include "engine/base/Cancellation.h"

#include "engine/base/PipelinedSweeps.h"
#include "engine/base/ProcessorCount.h"
#include "engine/base/SideWork.h"
#include "engine/base/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using orvane::utility::ForcedProcessorCount;

namespace {

// An operation whose caller answers Cancel once it has been asked `asksBeforeCancel` times.
class TestOperation : public OperationCancel {
public:
    explicit TestOperation(int asksBeforeCancel) : asksBeforeCancel_(asksBeforeCancel) {}

    bool cancelled() const noexcept override { return cancelled_.load(); }
    void askCaller() override
    {
        if (heeded_ && ++asks_ >= asksBeforeCancel_ && !cancelled_.exchange(true))
            throw LmExCancel();
    }
    bool heedCancel(bool heed) noexcept override { return heeded_.exchange(heed); }

    int asks() const { return asks_.load(); }

private:
    const int asksBeforeCancel_;
    std::atomic<int> asks_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> heeded_{true};
};

// Work that neither reports nor passes cancel points: it only sees, within `limit`, that its
// operation was cancelled. So only a thread waiting for it can have asked the caller.
bool silentlyWaitForCancel(const OperationCancel& operation, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!operation.cancelled())
        if (std::chrono::steady_clock::now() > end)
            return false;
        else
            std::this_thread::sleep_for(1ms);
    return true;
}

} // namespace

TEST(Cancellation, ACancelPointThrowsOnlyForACancelledOperationOfItsThread)
{
    EXPECT_NO_THROW(cancelPoint()) << "no operation";
    TestOperation operation(2);
    const CancelScope scope(&operation);
    EXPECT_EQ(currentOperation(), &operation);
    EXPECT_NO_THROW(cancelPoint());
    EXPECT_THROW(cancelPoint(), LmExCancel) << "the second ask cancels";
    EXPECT_THROW(cancelPoint(), LmExCancel) << "every later point throws";
    EXPECT_EQ(operation.asks(), 2) << "a cancelled operation is not asked again";
    {
        const CancelScope none(nullptr);
        EXPECT_NO_THROW(cancelPoint());
    }
    EXPECT_THROW(cancelPoint(), LmExCancel);
}

// Within an uncancellable stretch no cancel point asks or throws, on the workers either, however
// deep the stretches nest; once the outermost ends, the next point asks again.
TEST(Cancellation, AnUncancellableStretchRunsToItsEndOnEveryThread)
{
    const ForcedProcessorCount four(4);
    TestOperation operation(1);
    const CancelScope scope(&operation);
    {
        const UncancellableStretch stretch;
        EXPECT_NO_THROW(runNumberedWorkItems(40, WorkerCount::onePerProcessor, [](int) { cancelPoint(); }));
        {
            const UncancellableStretch nested;
        }
        EXPECT_NO_THROW(cancelPoint()) << "the nested stretch's end leaves the outer one";
        EXPECT_EQ(operation.asks(), 0);
    }
    EXPECT_THROW(cancelPoint(), LmExCancel);
    const UncancellableStretch none;
    EXPECT_THROW(cancelPoint(), LmExCancel) << "a cancelled operation stays cancelled";
}

TEST(Cancellation, BorrowedThreadsWorkForTheBorrowersOperation)
{
    const ForcedProcessorCount four(4);
    TestOperation operation(1000000);
    const CancelScope scope(&operation);
    std::atomic<int> elsewhere{0};
    runNumberedWorkItems(40, WorkerCount::onePerProcessor, [&](int) {
        if (currentOperation() != &operation)
            ++elsewhere;
    });
    SideWork side([&] {
        if (currentOperation() != &operation)
            ++elsewhere;
    });
    side.finish();
    EXPECT_EQ(elsewhere.load(), 0);
}

// The workers stop taking items once the operation is cancelled, and the run throws.
TEST(Cancellation, ACancelledOperationStopsItsWorkersBetweenItems)
{
    for (int processors : {1, 4}) {
        SCOPED_TRACE(processors);
        const ForcedProcessorCount count(processors);
        TestOperation operation(20);
        const CancelScope scope(&operation);
        std::atomic<int> done{0};
        EXPECT_THROW(runNumberedWorkItems(999, WorkerCount::onePerProcessor,
                                          [&](int) {
                                              std::this_thread::sleep_for(1ms);
                                              ++done;
                                          }),
                     LmExCancel);
        EXPECT_LT(done.load(), 100);
    }
}

// A starter waiting for a worker that neither reports nor passes a cancel point still asks the
// caller, so the caller's Cancel reaches the operation; the run then throws LmExCancel.
TEST(Cancellation, AStarterWaitingForSilentWorkersKeepsAskingTheCaller)
{
    const ForcedProcessorCount two(2);
    TestOperation operation(3);
    const CancelScope scope(&operation);
    bool noticed = false;
    EXPECT_THROW(runNumberedWorkItems(0, WorkerCount::onePerProcessor,
                                      [&](int) { noticed = silentlyWaitForCancel(operation); }),
                 LmExCancel);
    EXPECT_TRUE(noticed);
}

// The same for side work: finish() asks while it waits, and throws LmExCancel even when the
// work itself ended without one.
TEST(Cancellation, FinishingSideWorkKeepsAskingTheCaller)
{
    const ForcedProcessorCount two(2);
    TestOperation operation(3);
    const CancelScope scope(&operation);
    bool noticed = false;
    SideWork side([&] { noticed = silentlyWaitForCancel(operation); });
    EXPECT_THROW(side.finish(), LmExCancel);
    EXPECT_TRUE(noticed);
}

// Pipelined sweeps stop between sweeps; a sweep already begun completes, so the one behind it
// never waits for rows that will not come.
TEST(Cancellation, PipelinedSweepsStopBetweenSweeps)
{
    const ForcedProcessorCount four(4);
    TestOperation operation(10);
    const CancelScope scope(&operation);
    std::atomic<int> blocks{0};
    EXPECT_THROW(runPipelinedSweeps(1000, 0, 63, 8,
                                    [&](int, int) {
                                        std::this_thread::sleep_for(100us);
                                        ++blocks;
                                    }),
                 LmExCancel);
    EXPECT_EQ(blocks.load() % 8, 0) << "only whole sweeps";
    EXPECT_LT(blocks.load(), 8 * 1000);
}
