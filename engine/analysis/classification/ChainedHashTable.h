// A chained hash table that keeps its elements in one pooled block and only ever adds to it:
// the colour histogram levels and the label-pair counts of the partition.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/PageArray.h"
#include "engine/base/RowBands.h"

// The bucket counts the table grows through.
inline constexpr std::array<std::uint64_t, 28> kHashBucketPrimes = {
    53ul,        97ul,        193ul,       389ul,       769ul,        1543ul,       3079ul,
    6151ul,      12289ul,     24593ul,     49157ul,     98317ul,      196613ul,     393241ul,
    786433ul,    1572869ul,   3145739ul,   6291469ul,   12582917ul,   25165843ul,   50331653ul,
    100663319ul, 201326611ul, 402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul};

// The first listed prime of at least n.
inline std::uint64_t nextHashBucketCount(std::uint64_t n)
{
    const auto it = std::lower_bound(kHashBucketPrimes.begin(), kHashBucketPrimes.end(), n);
    if (it == kHashBucketPrimes.end())
        throw std::bad_alloc();
    return *it;
}

// `Hash` maps a key to an unsigned 64-bit number, taken modulo the bucket count, and
// `Hash::equal` compares two keys. Elements are
// numbered 0, 1, 2, ... in the order they were inserted; an index stays valid until `clear`.
template <typename Key, typename Value, typename Hash>
class ChainedHashTable {
public:
    struct Element {
        Key key;
        Value value;
        std::int32_t next; // the next element of the same bucket, -1 at the end
    };

    static constexpr std::int32_t kMissing = -1;
    static constexpr std::uint64_t kInitialBuckets = 100;

    ChainedHashTable() { clear(); }

    std::size_t size() const { return elements_.size(); }
    std::size_t bucketCount() const { return heads_.size(); }
    const Element& element(std::size_t i) const { return elements_[i]; }
    Element& element(std::size_t i) { return elements_[i]; }
    const std::vector<Element>& elements() const { return elements_; }

    // The index of the element of `key`, or kMissing.
    std::int32_t find(const Key& key) const
    {
        for (std::int32_t i = heads_[bucketOf(key)]; i != kMissing; i = elements_[i].next)
            if (Hash::equal(elements_[i].key, key))
                return i;
        return kMissing;
    }

    // The index of the element of `key`; a missing key is added with the value `Value{}` at the
    // head of its bucket. The table first grows when it is about to hold more elements than buckets.
    std::int32_t findOrInsert(const Key& key)
    {
        if (elements_.size() + 1 > heads_.size())
            rehash(nextHashBucketCount(elements_.size() + 1));
        const std::size_t bucket = bucketOf(key);
        for (std::int32_t i = heads_[bucket]; i != kMissing; i = elements_[i].next)
            if (Hash::equal(elements_[i].key, key))
                return i;
        if (elements_.size() >= static_cast<std::size_t>(INT32_MAX))
            throw std::bad_alloc();
        const auto index = static_cast<std::int32_t>(elements_.size());
        elements_.push_back(Element{key, Value{}, heads_[bucket]});
        heads_[bucket] = index;
        return index;
    }

    // Replaces the contents by `elements`, whose keys must differ from each other: the table that
    // inserting them one by one in this order makes, without looking any of them up. The chains
    // are laid on worker threads (see chainInBucketRanges).
    void assignDistinct(std::vector<Element> elements)
    {
        if (elements.size() >= static_cast<std::size_t>(INT32_MAX))
            throw std::bad_alloc();
        std::uint64_t buckets = nextHashBucketCount(kInitialBuckets);
        while (buckets < elements.size()) // where findOrInsert would have grown
            buckets = nextHashBucketCount(buckets + 1);
        elements_ = std::move(elements);
        heads_.assign(buckets, kMissing);
        chainInBucketRanges();
    }

    // Frees every element; the table is as new.
    void clear()
    {
        std::vector<Element>().swap(elements_);
        heads_.assign(nextHashBucketCount(kInitialBuckets), kMissing);
        heads_.shrink_to_fit();
    }

private:
    std::size_t bucketOf(const Key& key) const { return static_cast<std::size_t>(Hash{}(key) % heads_.size()); }

    // Puts element i at the head of its bucket's chain.
    void chain(std::size_t i)
    {
        const std::size_t bucket = bucketOf(elements_[i].key);
        elements_[i].next = heads_[bucket];
        heads_[bucket] = static_cast<std::int32_t>(i);
    }

    void rehash(std::uint64_t buckets)
    {
        heads_.assign(buckets, kMissing);
        for (std::size_t i = 0; i < elements_.size(); ++i)
            chain(i);
    }

    // Chains the elements into the empty buckets as `rehash` does, in parts: the elements are
    // spread over ranges of buckets, keeping their order, and each range chains its own on a
    // worker thread, writing only its own stretch of the heads.
    void chainInBucketRanges()
    {
        constexpr std::size_t kChunk = std::size_t(1) << 16; // elements per work item of the spreading
        constexpr std::size_t kRanges = 64;
        using RangeCounts = std::array<std::uint32_t, kRanges>;
        const std::size_t n = elements_.size();
        const std::size_t bucketsPerRange = (heads_.size() + kRanges - 1) / kRanges;
        const auto rangeOf = [&](std::size_t i) { return bucketOf(elements_[i].key) / bucketsPerRange; };

        std::vector<RangeCounts> place((n + kChunk - 1) / kChunk, RangeCounts{});
        forEachIndexChunk(n, kChunk, [&](int chunk, std::size_t first, std::size_t end) {
            for (std::size_t i = first; i < end; ++i)
                ++place[std::size_t(chunk)][rangeOf(i)];
        });
        std::array<std::uint32_t, kRanges + 1> rangeBegin{};
        std::uint32_t placed = 0;
        for (std::size_t r = 0; r < kRanges; ++r) {
            rangeBegin[r] = placed;
            for (RangeCounts& counts : place)
                placed += std::exchange(counts[r], placed);
        }
        rangeBegin[kRanges] = placed;
        PageArray<std::uint32_t> order(n, PageUse::dense);
        forEachIndexChunk(n, kChunk, [&](int chunk, std::size_t first, std::size_t end) {
            RangeCounts& next = place[std::size_t(chunk)];
            for (std::size_t i = first; i < end; ++i)
                order[next[rangeOf(i)]++] = std::uint32_t(i);
        });

        const auto chainRange = [&](std::size_t r) {
            for (std::uint32_t k = rangeBegin[r]; k < rangeBegin[r + 1]; ++k)
                chain(order[k]);
        };
        if (n <= kChunk) {
            for (std::size_t r = 0; r < kRanges; ++r)
                chainRange(r);
        } else {
            forEachRowBand(0, int(kRanges) - 1, 1, [&](int r, int, int) { chainRange(std::size_t(r)); });
        }
    }

    std::vector<Element> elements_;
    std::vector<std::int32_t> heads_;
};
