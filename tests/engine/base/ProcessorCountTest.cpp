/*
 * Checks that the processor count follows the CPU affinity of the calling thread, and that a
 * forced count replaces it until its object goes out of scope.
 */
#include "engine/base/ProcessorCount.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

using orvane::utility::activeProcessorCount;
using orvane::utility::ForcedProcessorCount;

TEST(ProcessorCount, FollowsTheCpuAffinityOfTheCaller)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(activeProcessorCount(), CPU_COUNT(&allowed));

    // Restricted to one CPU, as `taskset -c N` would do, a thread sees one processor.
    int seen = 0;
    // Linux keeps affinity per thread, so restricting a thread of its own leaves the test runner's
    // set alone.
    std::thread restricted([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &one);
                break;
            }
        // If the restriction is refused, seen stays 0 and the test fails.
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            seen = activeProcessorCount();
    });
    restricted.join();
    EXPECT_EQ(seen, 1);
}

TEST(ProcessorCount, ForcedCountIsAtLeastOneAndEndsWithItsScope)
{
    const int system = activeProcessorCount();
    {
        ForcedProcessorCount forced(0);
        EXPECT_EQ(activeProcessorCount(), 1);
    }
    {
        int calls = 0;
        // The function is asked anew at each query, so the count can change within one scope.
        ForcedProcessorCount forced([&calls] { return ++calls == 1 ? 6 : 2; });
        EXPECT_EQ(activeProcessorCount(), 6);
        EXPECT_EQ(activeProcessorCount(), 2);
    }
    EXPECT_EQ(activeProcessorCount(), system);
}
