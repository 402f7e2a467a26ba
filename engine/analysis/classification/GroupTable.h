// The table of group numbers one partition of the key grouping finds its groups in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

// Keys are spread over 64 partitions by the top bits of their mix.
inline constexpr int kKeyPartitionBits = 6;
inline constexpr int kKeyPartitions = 1 << kKeyPartitionBits;

inline std::uint64_t mixedKey(std::uint64_t key)
{
    return key * 0x9e3779b97f4a7c15ull;
}

inline int keyPartitionOf(std::uint64_t key)
{
    return int(mixedKey(key) >> (64 - kKeyPartitionBits));
}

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
    std::size_t slotOf(std::uint64_t key) const { return std::size_t((mixedKey(key) << kKeyPartitionBits) >> (64 - bits_)); }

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

} // namespace classification
