#include "engine/base/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace orvane::utility {
namespace {

std::mutex forcedMutex;
std::function<int()> forcedSource;

int systemProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    // Machines with more CPUs than a cpu_set_t holds: the online count is the best answer.
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

} // namespace

int activeProcessorCount()
{
    int count;
    {
        std::lock_guard lock(forcedMutex);
        count = forcedSource ? forcedSource() : systemProcessorCount();
    }
    // A stage with no worker would publish arrays nobody computed.
    return std::max(1, count);
}

ForcedProcessorCount::ForcedProcessorCount(int count) : ForcedProcessorCount([count] { return count; }) {}

ForcedProcessorCount::ForcedProcessorCount(std::function<int()> source)
{
    std::lock_guard lock(forcedMutex);
    forcedSource = std::move(source);
}

ForcedProcessorCount::~ForcedProcessorCount()
{
    std::lock_guard lock(forcedMutex);
    forcedSource = nullptr;
}

} // namespace orvane::utility
