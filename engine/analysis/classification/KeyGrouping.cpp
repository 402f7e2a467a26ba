#include "engine/analysis/classification/KeyGrouping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "engine/base/RowBands.h"

namespace classification {
namespace {

// The keys are spread over partitions by hash; every partition groups its own keys with a
// table of its own, reading them in input order, so each group knows its first occurrence.
// Numbering the first occurrences in input order then gives the groups their numbers.
constexpr int kPartitionBits = 6;
constexpr int kPartitions = 1 << kPartitionBits;
constexpr int kChunkInputs = 1 << 16; // inputs per work item of the passes over the input

using PartitionCounts = std::array<std::uint32_t, kPartitions>;

std::uint64_t mixed(std::uint64_t key)
{
    return key * 0x9e3779b97f4a7c15ull;
}

int partitionOf(std::uint64_t key)
{
    return int(mixed(key) >> (64 - kPartitionBits));
}

template <typename DoChunk>
void forEachChunk(std::size_t n, const DoChunk& doChunk)
{
    forEachIndexChunk(n, kChunkInputs, doChunk);
}

// Calls doPartition(p) for every partition: on worker threads, unless the keys fit in one
// chunk, where starting threads would cost more than the work.
template <typename DoPartition>
void forEachPartition(std::size_t n, const DoPartition& doPartition)
{
    if (n <= std::size_t(kChunkInputs)) {
        for (int p = 0; p < kPartitions; ++p)
            doPartition(p);
        return;
    }
    forEachRowBand(0, kPartitions - 1, 1, [&](int p, int, int) { doPartition(p); });
}

// The groups of one partition, read in input order: each group's first input and weight; the
// input's group (within the partition) goes to groupOf.
struct PartitionGroups {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> weights;
};

PartitionGroups groupPartition(const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& weights,
                               const std::uint32_t* inputs, std::size_t count, std::vector<std::int32_t>& groupOf)
{
    PartitionGroups groups;
    const int tableBits = std::max(4, int(std::bit_width(2 * count)));
    const std::size_t mask = (std::size_t(1) << tableBits) - 1;
    std::vector<std::int32_t> table(mask + 1, -1);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint32_t input = inputs[n];
        const std::uint64_t key = keys[input];
        std::size_t slot = std::size_t((mixed(key) << kPartitionBits) >> (64 - tableBits));
        while (table[slot] != -1 && keys[groups.first[std::size_t(table[slot])]] != key)
            slot = (slot + 1) & mask;
        if (table[slot] == -1) {
            table[slot] = std::int32_t(groups.first.size());
            groups.first.push_back(input);
            groups.weights.push_back(0);
        }
        const auto group = std::size_t(table[slot]);
        groups.weights[group] += weights.empty() ? 1u : weights[input];
        groupOf[input] = std::int32_t(group);
    }
    return groups;
}

} // namespace

KeyGroups groupByFirstOccurrence(const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& weights)
{
    const std::size_t n = keys.size();
    if (n >= std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    const std::size_t chunks = (n + kChunkInputs - 1) / kChunkInputs;

    // The inputs of each partition, in input order: counted per chunk, then placed.
    std::vector<PartitionCounts> place(chunks, PartitionCounts{});
    forEachChunk(n, [&](int chunk, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            ++place[std::size_t(chunk)][std::size_t(partitionOf(keys[i]))];
    });
    std::array<std::size_t, kPartitions + 1> partitionBegin{};
    std::uint32_t placed = 0;
    for (int p = 0; p < kPartitions; ++p) {
        partitionBegin[std::size_t(p)] = placed;
        for (PartitionCounts& counts : place)
            placed += std::exchange(counts[std::size_t(p)], placed);
    }
    partitionBegin[kPartitions] = placed;
    std::vector<std::uint32_t> inputs(n);
    forEachChunk(n, [&](int chunk, std::size_t first, std::size_t end) {
        PartitionCounts& next = place[std::size_t(chunk)];
        for (std::size_t i = first; i < end; ++i)
            inputs[next[std::size_t(partitionOf(keys[i]))]++] = std::uint32_t(i);
    });

    // Each partition's groups; their first inputs are marked for numbering.
    KeyGroups out;
    out.groupOf.resize(n);
    std::vector<std::int32_t> number(n, 0);
    std::array<PartitionGroups, kPartitions> partitions;
    forEachPartition(n, [&](int p) {
        const std::size_t begin = partitionBegin[std::size_t(p)];
        PartitionGroups& groups = partitions[std::size_t(p)] =
            groupPartition(keys, weights, inputs.data() + begin, partitionBegin[std::size_t(p) + 1] - begin, out.groupOf);
        for (std::uint32_t first : groups.first)
            number[first] = 1;
    });

    // The marked inputs numbered in input order: counted per chunk, then numbered.
    std::vector<std::int32_t> chunkStart(chunks + 1, 0);
    forEachChunk(n, [&](int chunk, std::size_t first, std::size_t end) {
        std::int32_t marked = 0;
        for (std::size_t i = first; i < end; ++i)
            marked += number[i];
        chunkStart[std::size_t(chunk) + 1] = marked;
    });
    for (std::size_t c = 0; c < chunks; ++c)
        chunkStart[c + 1] += chunkStart[c];
    forEachChunk(n, [&](int chunk, std::size_t first, std::size_t end) {
        std::int32_t next = chunkStart[std::size_t(chunk)];
        for (std::size_t i = first; i < end; ++i)
            if (number[i] != 0)
                number[i] = next++;
    });

    const auto groupCount = std::size_t(chunkStart[chunks]);
    out.keys.resize(groupCount);
    out.weights.resize(groupCount);
    forEachPartition(n, [&](int p) {
        PartitionGroups& groups = partitions[std::size_t(p)];
        for (std::size_t g = 0; g < groups.first.size(); ++g) {
            const std::uint32_t first = groups.first[g];
            const auto global = std::size_t(number[first]);
            out.keys[global] = keys[first];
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
