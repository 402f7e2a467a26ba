// How many processors the engine may spread its worker threads over.
#pragma once

#include <functional>

namespace orvane::utility {

// The number of processors this process may run on now (its CPU affinity, so `taskset`
// limits it), at least 1. Read anew on every call: the count may change while a stage starts
// its workers.
int activeProcessorCount();

// Makes activeProcessorCount() answer from `source` (clamped to at least 1) until this object
// is destroyed, so tests can fix the count or let it change between calls. One at a time.
class ForcedProcessorCount {
public:
    explicit ForcedProcessorCount(int count);
    explicit ForcedProcessorCount(std::function<int()> source);
    ~ForcedProcessorCount();
    ForcedProcessorCount(const ForcedProcessorCount&) = delete;
    ForcedProcessorCount& operator=(const ForcedProcessorCount&) = delete;
};

} // namespace orvane::utility
