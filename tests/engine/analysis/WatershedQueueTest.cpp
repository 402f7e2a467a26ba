#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/analysis/watershed/SortedBucketQueue.h"
#include "engine/analysis/watershed/WatershedQueue.h"

namespace {

using Entry = WatershedEntry<std::int32_t, std::int32_t>;

struct Order {
    std::int32_t priority, levelSteps, distance, to;
};

TEST(WatershedQueueTest, HeapPopsByPriorityThenLevelStepsThenDistanceThenTarget)
{
    // Pushed in an order that differs from the expected one in every key.
    const std::vector<Order> pushed = {{3, 2, 9, 1}, {7, 5, 1, 2}, {3, 0, 4, 3}, {7, 5, 0, 4}, {3, 0, 2, 5},
                                       {7, 1, 8, 6}, {3, 0, 2, 0}, {-4, 0, 0, 7}, {3, 2, 9, 8}};
    const std::vector<std::int32_t> expectedTargets = {6, 4, 2, 0, 5, 3, 1, 8, 7};
    WatershedHeap<Entry> heap;
    for (const Order& o : pushed)
        heap.push(Entry{100, o.to, o.priority, o.levelSteps, o.distance});
    std::vector<std::int32_t> targets;
    while (!heap.empty())
        targets.push_back(heap.pop().to);
    EXPECT_EQ(targets, expectedTargets);
}

TEST(WatershedQueueTest, BucketQueueIsFirstInFirstOutWithinAPriority)
{
    WatershedBucketQueue<Entry> queue;
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.topPriority(), 0);
    // levelSteps and distance must not reorder entries of one priority.
    queue.push(Entry{0, 1, 200, 9, 9});
    queue.push(Entry{0, 2, 17, 0, 0});
    queue.push(Entry{0, 3, 200, 0, 0});
    queue.push(Entry{0, 4, 255, 5, 5});
    EXPECT_EQ(queue.topPriority(), 255);
    EXPECT_EQ(queue.pop().to, 4);
    EXPECT_EQ(queue.topPriority(), 200);
    EXPECT_EQ(queue.pop().to, 1);
    // A slot freed by a pop is reused without disturbing the order of what is queued.
    queue.push(Entry{0, 5, 200, 0, 0});
    queue.push(Entry{0, 6, 0, 0, 0});
    EXPECT_EQ(queue.size(), 4u);
    std::vector<std::int32_t> targets;
    while (!queue.empty())
        targets.push_back(queue.pop().to);
    EXPECT_EQ(targets, (std::vector<std::int32_t>{3, 5, 2, 6}));
    EXPECT_EQ(queue.topPriority(), 0);
}

// The sorted buckets against the heap, on random pushes and pops with many ties: pushes below,
// at and above the priority being popped, so that every bucket is pushed to before and while it
// is popped from, and emptied and made anew.
TEST(WatershedQueueTest, SortedBucketQueueLeavesInTheHeapsOrder)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const int priorities = 1 + round % 6;
        WatershedHeap<Entry> heap;
        SortedBucketQueue<Entry> buckets;
        for (int step = 0; step < 400; ++step) {
            if (heap.empty() || random() % 5 < 3) {
                const auto small = [&](int n) { return std::int32_t(random() % std::uint32_t(n)); };
                const Entry entry{small(4), small(4), small(priorities) * 7 - 3, small(3), small(3)};
                heap.push(entry);
                buckets.push(entry);
            } else {
                ASSERT_EQ(buckets.topPriority(), heap.topPriority());
                const Entry expected = heap.pop(), popped = buckets.pop();
                ASSERT_EQ(std::vector<std::int32_t>({popped.from, popped.to, popped.priority, popped.levelSteps,
                                                     popped.distance}),
                          std::vector<std::int32_t>({expected.from, expected.to, expected.priority,
                                                     expected.levelSteps, expected.distance}))
                    << "round " << round << ", step " << step;
            }
            ASSERT_EQ(buckets.size(), heap.size());
            ASSERT_EQ(buckets.empty(), heap.empty());
        }
    }
}

} // namespace
