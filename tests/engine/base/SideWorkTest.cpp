/*
 * Checks on which thread SideWork runs its callable, depending on the forced processor count, and
 * how an exception from it reaches the caller. The work starts in the constructor, finish() waits
 * and rethrows, and the destructor waits for work that was not finished explicitly.
 */
#include "engine/base/SideWork.h"

#include "engine/base/ProcessorCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using orvane::utility::ForcedProcessorCount;

TEST(SideWork, WithSeveralProcessorsRunsOnAThreadOfItsOwnWhileTheCallerGoesOn)
{
    const ForcedProcessorCount four(4);
    std::promise<void> callerWentOn;
    std::thread::id worker;
    SideWork side([&] {
        worker = std::this_thread::get_id();
        // Would wait for ever if the constructor ran the work on the calling thread.
        callerWentOn.get_future().wait();
    });
    callerWentOn.set_value();
    side.finish();
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(SideWork, WithOneProcessorRunsOnTheCallingThreadBeforeTheConstructorReturns)
{
    const ForcedProcessorCount one(1);
    std::thread::id worker;
    bool done = false;
    SideWork side([&] {
        worker = std::this_thread::get_id();
        done = true;
    });
    // Read before finish(): the work must be complete once the constructor has returned.
    EXPECT_TRUE(done);
    EXPECT_EQ(worker, std::this_thread::get_id());
    side.finish();
}

TEST(SideWork, FinishThrowsWhatTheWorkThrewOnceAndTheDestructorWaitsWithoutThrowing)
{
    for (int processors : {1, 4}) {
        SCOPED_TRACE(processors);
        const ForcedProcessorCount count(processors);
        SideWork side([] { throw std::length_error("side"); });
        EXPECT_THROW(side.finish(), std::length_error);
        EXPECT_NO_THROW(side.finish());

        // A caller leaving by its own exception waits for the work and keeps its exception.
        bool finished = false;
        // length_error is a logic_error, so the handler below would not catch it: the work's
        // exception must leave neither the constructor, with one processor, nor the destructor
        // during unwinding, where it would end the program.
        try {
            SideWork later([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                finished = true;
                throw std::length_error("dropped");
            });
            throw std::runtime_error("caller");
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "caller");
        }
        EXPECT_TRUE(finished);
    }
}
