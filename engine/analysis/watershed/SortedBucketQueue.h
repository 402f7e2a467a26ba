// A priority queue of flood entries in the order of `leavesAfter`, for floods whose priorities
// take few distinct values and mostly come in decreasing order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "engine/analysis/watershed/WatershedQueue.h"

// One bucket per priority. A bucket gathers its entries unsorted and sorts them once, when it
// is first popped from; an entry that comes to a bucket already being popped goes into a small
// heap of its own beside the sorted ones. So the queue keeps the exact order of a heap of all
// entries, whatever comes when, while a flood that seldom pushes at the priority it is popping
// (the histogram flood never does) pays one sort per priority instead of a heap step per push.
template <typename Entry>
class SortedBucketQueue {
public:
    using Priority = decltype(Entry::priority);

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The highest priority queued; the queue must not be empty.
    Priority topPriority() const { return buckets_.begin()->first; }

    void push(const Entry& entry)
    {
        Bucket& bucket = bucketOf(entry.priority);
        if (bucket.popping) {
            bucket.late.push_back(entry);
            std::push_heap(bucket.late.begin(), bucket.late.end(), order);
        } else {
            bucket.sorted.push_back(entry);
        }
        ++size_;
    }

    // The entry that leaves first; the queue must not be empty.
    Entry pop()
    {
        const auto top = buckets_.begin();
        Bucket& bucket = top->second;
        if (!bucket.popping) {
            // Last to leave first, so that entries leave from the back.
            std::sort(bucket.sorted.begin(), bucket.sorted.end(), order);
            bucket.popping = true;
        }
        Entry entry;
        if (!bucket.late.empty() && (bucket.sorted.empty() || leavesAfter(bucket.sorted.back(), bucket.late.front()))) {
            std::pop_heap(bucket.late.begin(), bucket.late.end(), order);
            entry = bucket.late.back();
            bucket.late.pop_back();
        } else {
            entry = bucket.sorted.back();
            bucket.sorted.pop_back();
        }
        if (bucket.sorted.empty() && bucket.late.empty()) {
            if (cached_ == &bucket)
                cached_ = nullptr;
            buckets_.erase(top);
        }
        --size_;
        return entry;
    }

    // The entry `ahead` places behind the next one to leave, as far as can be told without
    // sorting: nullptr unless the top bucket is popped from its sorted entries alone and holds
    // that many. A hint for what to fetch early: entries pushed later may still come before it.
    const Entry* upcoming(std::size_t ahead) const
    {
        if (buckets_.empty())
            return nullptr;
        const Bucket& bucket = buckets_.begin()->second;
        if (!bucket.popping || !bucket.late.empty() || bucket.sorted.size() <= ahead)
            return nullptr;
        return &bucket.sorted[bucket.sorted.size() - 1 - ahead];
    }

private:
    struct Bucket {
        std::vector<Entry> sorted; // unsorted until the bucket is first popped from
        std::vector<Entry> late;   // a heap of the entries pushed since then
        bool popping = false;
    };

    struct Order {
        bool operator()(const Entry& a, const Entry& b) const { return leavesAfter(a, b); }
    };
    static constexpr Order order{};

    // A flood pushes runs of entries of one priority (all the offers of one node), so the
    // bucket last pushed to is kept at hand.
    Bucket& bucketOf(Priority priority)
    {
        if (cached_ == nullptr || cachedPriority_ != priority) {
            cached_ = &buckets_[priority];
            cachedPriority_ = priority;
        }
        return *cached_;
    }

    std::map<Priority, Bucket, std::greater<Priority>> buckets_; // highest first
    Bucket* cached_ = nullptr;
    Priority cachedPriority_{};
    std::size_t size_ = 0;
};
