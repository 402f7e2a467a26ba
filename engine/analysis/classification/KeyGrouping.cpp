#include "engine/analysis/classification/KeyGrouping.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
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
// input's group (within the partition) goes to groupOf. A partition has at most as many groups
// as inputs, so its groups are kept in the partition's slice of arrays as long as the inputs,
// allocated once by the starting thread: growing them on the workers would leave their memory
// with the workers' allocators.
struct PartitionGroups {
    std::uint32_t* first = nullptr;
    std::uint32_t* weights = nullptr;
    std::size_t count = 0;
};

// An open-addressing table of group numbers, grown as the groups come: sized by the distinct
// keys rather than by the inputs, so that mostly repeated keys do not touch fresh memory.
class GroupTable {
public:
    GroupTable() : slots_(std::size_t(1) << bits_, kEmpty) {}

    // The group of `key`, or the new group `next` when the key is new; `keyOfGroup(g)` gives
    // the key of a group already in the table.
    template <typename KeyOfGroup>
    std::int32_t findOrAdd(std::uint64_t key, std::int32_t next, const KeyOfGroup& keyOfGroup)
    {
        if (std::size_t(next) * 2 >= slots_.size())
            grow(keyOfGroup);
        std::size_t slot = slotOf(key);
        while (slots_[slot] != kEmpty && keyOfGroup(slots_[slot]) != key)
            slot = (slot + 1) & (slots_.size() - 1);
        if (slots_[slot] == kEmpty)
            slots_[slot] = next;
        return slots_[slot];
    }

private:
    static constexpr std::int32_t kEmpty = -1;

    // Within a partition the top bits of the mix are all alike; the next ones spread the keys.
    std::size_t slotOf(std::uint64_t key) const { return std::size_t((mixed(key) << kPartitionBits) >> (64 - bits_)); }

    template <typename KeyOfGroup>
    void grow(const KeyOfGroup& keyOfGroup)
    {
        std::vector<std::int32_t> old(std::size_t(1) << ++bits_, kEmpty);
        old.swap(slots_);
        for (std::int32_t group : old)
            if (group != kEmpty) {
                std::size_t slot = slotOf(keyOfGroup(group));
                while (slots_[slot] != kEmpty)
                    slot = (slot + 1) & (slots_.size() - 1);
                slots_[slot] = group;
            }
    }

    int bits_ = 10;
    std::vector<std::int32_t> slots_;
};

void groupPartition(const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& weights,
                    const std::uint32_t* inputs, std::size_t count, PartitionGroups& groups, std::vector<std::int32_t>& groupOf)
{
    GroupTable table;
    const auto keyOfGroup = [&](std::int32_t g) { return keys[groups.first[g]]; };
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint32_t input = inputs[n];
        const auto next = std::int32_t(groups.count);
        const std::int32_t group = table.findOrAdd(keys[input], next, keyOfGroup);
        if (group == next) {
            groups.first[groups.count] = input;
            groups.weights[groups.count++] = 0;
        }
        groups.weights[group] += weights.empty() ? 1u : weights[input];
        groupOf[input] = group;
    }
}

// One bit per input, set at the first input of every group, and per 64 inputs the number of
// bits set before them: the rank of a marked input among the marked ones.
class FirstInputMarks {
public:
    explicit FirstInputMarks(std::size_t n) : bits_((n + 63) / 64, 0), before_(bits_.size() + 1, 0) {}

    // Safe from several threads at once.
    void mark(std::uint32_t input)
    {
        std::atomic_ref<std::uint64_t>(bits_[input >> 6]).fetch_or(std::uint64_t(1) << (input & 63),
                                                                   std::memory_order_relaxed);
    }

    // Once every mark is set: counts them, chunk by chunk on worker threads. Returns the total.
    std::size_t count()
    {
        constexpr std::size_t kChunkWords = kChunkInputs / 64;
        const std::size_t chunks = (bits_.size() + kChunkWords - 1) / kChunkWords;
        std::vector<std::uint32_t> chunkMarks(chunks + 1, 0);
        forEachIndexChunk(bits_.size(), kChunkWords, [&](int chunk, std::size_t first, std::size_t end) {
            std::uint32_t marks = 0;
            for (std::size_t w = first; w < end; ++w) {
                before_[w] = marks;
                marks += std::uint32_t(std::popcount(bits_[w]));
            }
            chunkMarks[std::size_t(chunk) + 1] = marks;
        });
        for (std::size_t c = 0; c < chunks; ++c)
            chunkMarks[c + 1] += chunkMarks[c];
        forEachIndexChunk(bits_.size(), kChunkWords, [&](int chunk, std::size_t first, std::size_t end) {
            for (std::size_t w = first; w < end; ++w)
                before_[w] += chunkMarks[std::size_t(chunk)];
        });
        return chunkMarks[chunks];
    }

    std::uint32_t rank(std::uint32_t input) const
    {
        const std::uint64_t below = (std::uint64_t(1) << (input & 63)) - 1;
        return before_[input >> 6] + std::uint32_t(std::popcount(bits_[input >> 6] & below));
    }

private:
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> before_;
};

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

    // Each partition's groups; their first inputs are marked, and numbered in input order.
    KeyGroups out;
    out.groupOf.resize(n);
    FirstInputMarks marks(n);
    const std::unique_ptr<std::uint32_t[]> firstInputs(new std::uint32_t[n]), groupWeights(new std::uint32_t[n]);
    std::array<PartitionGroups, kPartitions> partitions;
    forEachPartition(n, [&](int p) {
        const std::size_t begin = partitionBegin[std::size_t(p)];
        PartitionGroups& groups = partitions[std::size_t(p)];
        groups = {firstInputs.get() + begin, groupWeights.get() + begin, 0};
        groupPartition(keys, weights, inputs.data() + begin, partitionBegin[std::size_t(p) + 1] - begin, groups,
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
            const std::uint32_t first = groups.first[g];
            const std::size_t global = marks.rank(first);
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
