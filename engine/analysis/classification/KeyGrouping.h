// Grouping equal keys on worker threads, numbering the groups as a table that inserts the keys
// one by one would number its elements: by each key's first occurrence.
#pragma once

#include <cstdint>
#include <vector>

namespace classification {

struct KeyGroups {
    std::vector<std::uint64_t> keys;     // the distinct keys, by first occurrence
    std::vector<std::uint32_t> weights;  // per group, the sum of its keys' weights (modulo 2^32)
    std::vector<std::int32_t> groupOf;   // per input key, its group
};

// Groups `keys`; `weights` is empty (every key weighs 1) or holds one weight per key. The result
// does not depend on the number of threads. Throws std::bad_alloc, also for 2^31 or more keys,
// and what a worker failure makes the worker pattern throw.
KeyGroups groupByFirstOccurrence(const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& weights);

} // namespace classification
