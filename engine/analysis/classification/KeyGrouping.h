// Grouping equal keys on worker threads, numbering the groups as a table that inserts the keys
// one by one would number its elements: by each key's first occurrence.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "engine/analysis/classification/FirstInputMarks.h"
#include "engine/analysis/classification/GroupTable.h"
#include "engine/base/PageArray.h"
#include "engine/base/RowBands.h"

namespace classification {

struct KeyGroups {
    std::vector<std::uint64_t> keys;     // the distinct keys, by first occurrence
    std::vector<std::uint32_t> weights;  // per group, the sum of its keys' weights (modulo 2^32)
    PageArray<std::int32_t> groupOf;     // per input key, its group
};

namespace key_grouping {

constexpr std::size_t kChunkInputs = std::size_t(1) << 16; // inputs per work item of the passes over the input

using PartitionCounts = std::array<std::uint32_t, kKeyPartitions>;

// Calls doPartition(p) for every partition: on worker threads, unless the keys fit in one
// chunk, where starting threads would cost more than the work.
template <typename DoPartition>
void forEachPartition(std::size_t n, const DoPartition& doPartition)
{
    if (n <= kChunkInputs) {
        for (int p = 0; p < kKeyPartitions; ++p)
            doPartition(p);
        return;
    }
    forEachRowBand(0, kKeyPartitions - 1, 1, [&](int p, int, int) { doPartition(p); });
}

// The groups of one partition, read in input order: each group's first input, key and weight;
// the input's group (within the partition) goes to groupOf. A partition has at most as many
// groups as inputs, so its groups are kept in the partition's slice of page arrays as long as
// the inputs, made once by the starting thread (growing them on the workers would leave their
// memory with the workers' allocators) and taking memory only as far as the groups reach.
struct PartitionGroups {
    std::uint32_t* first = nullptr;
    std::uint64_t* keys = nullptr;
    std::uint32_t* weights = nullptr;
    std::size_t count = 0;
};

template <typename KeyOf, typename WeightOf>
void groupPartition(const KeyOf& keyOf, const WeightOf& weightOf, const std::uint32_t* inputs, std::size_t count,
                    PartitionGroups& groups, PageArray<std::int32_t>& groupOf)
{
    GroupTable table;
    const auto keyOfGroup = [&](std::int32_t g) { return groups.keys[g]; };
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint32_t input = inputs[n];
        const std::uint64_t key = keyOf(std::size_t(input));
        const auto next = std::int32_t(groups.count);
        const std::int32_t group = table.findOrAdd(key, next, keyOfGroup);
        if (group == next) {
            groups.first[groups.count] = input;
            groups.keys[groups.count] = key;
            groups.weights[groups.count++] = 0;
        }
        groups.weights[group] += weightOf(std::size_t(input));
        groupOf[input] = group;
    }
}

} // namespace key_grouping

// Groups the keys of inputs 0..n-1: keyOf(i) is the key of input i, weightOf(i) its weight.
// The keys are spread over partitions by hash; every partition groups its own keys with a table
// of its own, reading them in input order, so each group knows its first occurrence. Numbering
// the first occurrences in input order then gives the groups their numbers, so the result does
// not depend on the number of threads. keyOf and weightOf are called from several threads at
// once. Throws std::bad_alloc, also for 2^31 or more keys, and what a worker failure makes the
// worker pattern throw.
template <typename KeyOf, typename WeightOf>
KeyGroups groupByFirstOccurrence(std::size_t n, const KeyOf& keyOf, const WeightOf& weightOf)
{
    using namespace key_grouping;
    if (n >= std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    const std::size_t chunks = (n + kChunkInputs - 1) / kChunkInputs;

    // The inputs of each partition, in input order: counted per chunk, then placed.
    std::vector<PartitionCounts> place(chunks, PartitionCounts{});
    forEachIndexChunk(n, kChunkInputs, [&](int chunk, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            ++place[std::size_t(chunk)][std::size_t(keyPartitionOf(keyOf(i)))];
    });
    std::array<std::size_t, kKeyPartitions + 1> partitionBegin{};
    std::uint32_t placed = 0;
    for (int p = 0; p < kKeyPartitions; ++p) {
        partitionBegin[std::size_t(p)] = placed;
        for (PartitionCounts& counts : place)
            placed += std::exchange(counts[std::size_t(p)], placed);
    }
    partitionBegin[kKeyPartitions] = placed;
    PageArray<std::uint32_t> inputs(n, PageUse::dense);
    forEachIndexChunk(n, kChunkInputs, [&](int chunk, std::size_t first, std::size_t end) {
        PartitionCounts& next = place[std::size_t(chunk)];
        for (std::size_t i = first; i < end; ++i)
            inputs[next[std::size_t(keyPartitionOf(keyOf(i)))]++] = std::uint32_t(i);
    });

    // Each partition's groups; their first inputs are marked, and numbered in input order.
    KeyGroups out;
    out.groupOf = PageArray<std::int32_t>(n, PageUse::dense);
    FirstInputMarks marks(n);
    PageArray<std::uint32_t> firstInputs(n), groupWeights(n);
    PageArray<std::uint64_t> groupKeys(n);
    std::array<PartitionGroups, kKeyPartitions> partitions;
    forEachPartition(n, [&](int p) {
        const std::size_t begin = partitionBegin[std::size_t(p)];
        PartitionGroups& groups = partitions[std::size_t(p)];
        groups = {firstInputs.data() + begin, groupKeys.data() + begin, groupWeights.data() + begin, 0};
        groupPartition(keyOf, weightOf, inputs.data() + begin, partitionBegin[std::size_t(p) + 1] - begin, groups,
                       out.groupOf);
        for (std::size_t g = 0; g < groups.count; ++g)
            marks.mark(groups.first[g]);
    });
    const std::size_t groupCount = marks.count();

    out.keys.resize(groupCount);
    out.weights.resize(groupCount);
    forEachPartition(n, [&](int p) {
        PartitionGroups& groups = partitions[std::size_t(p)];
        for (std::size_t g = 0; g < groups.count; ++g) {
            const std::size_t global = marks.rank(groups.first[g]);
            out.keys[global] = groups.keys[g];
            out.weights[global] = groups.weights[g];
            groups.first[g] = std::uint32_t(global); // from here on the group's number
        }
        for (std::size_t k = partitionBegin[std::size_t(p)]; k < partitionBegin[std::size_t(p) + 1]; ++k) {
            std::int32_t& group = out.groupOf[inputs[k]];
            group = std::int32_t(groups.first[std::size_t(group)]);
        }
    });
    return out;
}

} // namespace classification
