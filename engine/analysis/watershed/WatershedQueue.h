// The queue entries of the flooding and the two priority queues that order them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// One offer to flood `to` from the region of `from`.
template <typename Node, typename Priority>
struct WatershedEntry {
    Node from;
    Node to;
    Priority priority;       // the lowest step on the path from the seed
    std::int32_t levelSteps; // steps taken since the priority last dropped
    std::int32_t distance;   // steps taken from the seed
};

// True when `a` leaves the heap after `b`: higher priority first, then fewer level steps, then
// the shorter distance. Entries equal in all three leave by target and then source, so the
// flood does not depend on how the heap happens to hold them.
template <typename Node, typename Priority>
bool leavesAfter(const WatershedEntry<Node, Priority>& a, const WatershedEntry<Node, Priority>& b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    if (a.levelSteps != b.levelSteps)
        return a.levelSteps > b.levelSteps;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    if (a.to != b.to)
        return b.to < a.to;
    return b.from < a.from;
}

// A binary heap of entries in the order of `leavesAfter`.
template <typename Entry>
class WatershedHeap {
public:
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto topPriority() const { return entries_.front().priority; }

    void push(const Entry& entry)
    {
        entries_.push_back(entry);
        std::push_heap(entries_.begin(), entries_.end(), order);
    }

    Entry pop()
    {
        std::pop_heap(entries_.begin(), entries_.end(), order);
        Entry entry = entries_.back();
        entries_.pop_back();
        return entry;
    }

    const std::vector<Entry>& entries() const { return entries_; }

private:
    // A function object rather than a function pointer, so the sift loops inline the comparison.
    struct Order {
        bool operator()(const Entry& a, const Entry& b) const { return leavesAfter(a, b); }
    };
    static constexpr Order order{};

    std::vector<Entry> entries_;
};

// First-in-first-out lists of entries, one per priority 0..255; pushing and popping cost
// constant time. Entries of equal priority leave in the order they came. Each list is a chain of
// blocks of consecutive entries taken from one shared pool, so a long flood reads and writes the
// queue sequentially and allocates only while the pool grows. Since neither levelSteps nor
// distance orders this queue, an entry keeps only its two nodes (the list gives its priority),
// and pops with levelSteps and distance 0.
template <typename Entry>
class WatershedBucketQueue {
public:
    static constexpr int kLevels = 256;

    WatershedBucketQueue() { lists_.fill(List{}); }

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // The highest priority that may be queued; 0 when the queue is empty.
    std::int32_t topPriority() const { return top_; }

    // `entry.priority` must lie in 0..255.
    void push(const Entry& entry)
    {
        List& list = lists_[static_cast<std::size_t>(entry.priority)];
        if (list.head == kNone) {
            list.head = list.tail = allocateBlock();
            list.headPos = list.tailPos = 0;
        } else if (list.tailPos == kBlockSize) {
            const std::int32_t block = allocateBlock();
            pool_[list.tail].next = block;
            list.tail = block;
            list.tailPos = 0;
        }
        pool_[list.tail].entries[list.tailPos++] = Stored{entry.from, entry.to};
        top_ = std::max(top_, entry.priority);
        ++count_;
    }

    // The target of the entry `ahead` places behind the front of the highest list, or nullptr
    // when it is not in the front's block: where a flood may prefetch what it will touch next.
    const decltype(Entry::to)* upcomingTarget(std::int32_t ahead) const
    {
        const List& list = lists_[static_cast<std::size_t>(top_)];
        const std::int32_t pos = list.headPos + ahead;
        if (list.head == kNone || pos >= (list.head == list.tail ? list.tailPos : kBlockSize))
            return nullptr;
        return &pool_[list.head].entries[pos].to;
    }

    // The front of the highest non-empty list; the queue must not be empty.
    Entry pop()
    {
        List& list = lists_[static_cast<std::size_t>(top_)];
        const Stored stored = pool_[list.head].entries[list.headPos++];
        const Entry entry{stored.from, stored.to, static_cast<decltype(Entry::priority)>(top_), 0, 0};
        if (list.head == list.tail && list.headPos == list.tailPos) {
            freeBlock(list.head);
            list.head = list.tail = kNone;
        } else if (list.headPos == kBlockSize) {
            const std::int32_t next = pool_[list.head].next;
            freeBlock(list.head);
            list.head = next;
            list.headPos = 0;
        }
        if (--count_ == 0)
            top_ = 0;
        else
            while (lists_[static_cast<std::size_t>(top_)].head == kNone)
                --top_;
        return entry;
    }

private:
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kBlockSize = 512;

    struct Stored {
        decltype(Entry::from) from;
        decltype(Entry::to) to;
    };

    struct Block {
        std::array<Stored, kBlockSize> entries;
        std::int32_t next = kNone;
    };

    struct List {
        std::int32_t head = kNone;
        std::int32_t tail = kNone;
        std::int32_t headPos = 0;
        std::int32_t tailPos = 0;
    };

    std::int32_t allocateBlock()
    {
        std::int32_t block = freeBlocks_;
        if (block == kNone) {
            pool_.emplace_back();
            block = static_cast<std::int32_t>(pool_.size() - 1);
        } else {
            freeBlocks_ = pool_[block].next;
        }
        pool_[block].next = kNone;
        return block;
    }

    void freeBlock(std::int32_t block)
    {
        pool_[block].next = freeBlocks_;
        freeBlocks_ = block;
    }

    std::vector<Block> pool_;
    std::array<List, kLevels> lists_;
    std::int32_t freeBlocks_ = kNone;
    std::int32_t top_ = 0;
    std::size_t count_ = 0;
};
