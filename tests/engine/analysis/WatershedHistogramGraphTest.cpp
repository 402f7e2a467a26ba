/*
 * Checks the flood that groups the bins of a table with six-byte keys into classes, and the search
 * for neighbouring bins. Fixed cases go through floodLabels, which fills a table, floods it and
 * hands the labels back in the order the bins were given. Random tables are flooded twice, by a
 * plain reference on a copy and by watershedInner on the table itself, and must agree in the
 * labels and in the label counter. The last test compares BinNeighbours with single table lookups,
 * where order counts as well as content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <queue>
#include <random>
#include <vector>

#include "engine/analysis/classification/LevelFlooding.h"
#include "engine/base/ProcessorCount.h"

namespace {

using classification::FeatureKey;
using classification::HistogramWatershedWork;
using classification::LevelLabels;
using classification::LevelTable;

struct Bin {
    FeatureKey key;
    std::uint32_t count;
};

// Labels are looked up by key afterwards, so the result follows `bins` and not the table's own
// order. If a key were listed twice, the later count would replace the earlier one. The caller
// keeps `labels` and can read how far the counter went.
std::vector<std::int32_t> floodLabels(const std::vector<Bin>& bins, LevelLabels& labels)
{
    LevelTable table;
    for (const Bin& b : bins)
        table.element(std::size_t(table.findOrInsert(b.key))).value.count = b.count;
    HistogramWatershedWork work{table, labels, {}};
    watershedInner(work, ProgressSpan());
    EXPECT_TRUE(work.queue.empty());
    std::vector<std::int32_t> out;
    for (const Bin& b : bins)
        out.push_back(table.element(std::size_t(table.find(b.key))).value.label);
    return out;
}

// Keys that differ in channel 0 alone: v and v + 1 are neighbours, v and v + 2 are not.
FeatureKey channel0(std::uint8_t v) { return FeatureKey{v, 0, 0, 0, 0, 0}; }

struct Case {
    const char* name;
    std::vector<Bin> bins;
    std::vector<std::int32_t> labels;
};

TEST(WatershedHistogramGraphTest, ClassesGrowFromPeaksByHalfTheirCount)
{
    // A bin is offered to its neighbours at half the count of the bin it is reached from. In the
    // first row the 10 offers the valley at 5, which is below 8, so the 8 opens class 1 and offers
    // the valley at 4; the 5 leaves first and the valley joins class 0. In the third row the
    // middle bin's 6 is above that 5, so it opens class 2.
    const std::vector<Case> cases = {
        {"valley below half of both peaks", {{channel0(0), 10}, {channel0(1), 1}, {channel0(2), 8}}, {0, 0, 1}},
        {"valley taken by the higher peak", {{channel0(0), 10}, {channel0(1), 4}, {channel0(2), 8}}, {0, 0, 1}},
        {"a bin above half its neighbour's count is a peak of its own",
         {{channel0(0), 10}, {channel0(1), 6}, {channel0(2), 8}},
         {0, 2, 1}},
        {"a missing key is no neighbour", {{channel0(0), 10}, {channel0(2), 1}}, {0, 1}},
        {"bytes do not wrap from 255 to 0", {{channel0(255), 10}, {channel0(0), 2}}, {0, 1}},
        {"neighbours along the last channel", {{FeatureKey{0, 0, 0, 0, 0, 1}, 3}, {channel0(0), 10}}, {0, 0}},
        {"one bin", {{channel0(7), 1}}, {0}},
        {"no bins", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLabels labels;
        EXPECT_EQ(floodLabels(c.bins, labels), c.labels);
        // Labels are handed out from 0 without gaps, so the counter ends one past the highest. The
        // empty case is separate because max_element would return an end iterator that must not be
        // dereferenced.
        EXPECT_EQ(labels.next, c.labels.empty() ? 0 : *std::max_element(c.labels.begin(), c.labels.end()) + 1);
    }
}

TEST(WatershedHistogramGraphTest, ClassesPastTheLimitShareIt)
{
    // The limit is 1 and counting starts at 0. The three keys are ten apart, so none is reached
    // from another and three classes are asked for: the first gets 0, the second 1, and the third
    // shares 1 while the counter stays at 2.
    LevelLabels labels{1, 0};
    EXPECT_EQ(floodLabels({{channel0(0), 9}, {channel0(10), 8}, {channel0(20), 7}}, labels),
              (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(labels.next, 2);
}

// The flood as plainly as it can be written: every offer queued in one binary heap, neighbours
// looked up by key, bins labelled in the table itself.
void referenceFlood(LevelTable& table, LevelLabels& labels)
{
    using Entry = classification::HistogramWatershedEntry;
    std::map<FeatureKey, std::int32_t> index;
    for (std::size_t b = 0; b < table.size(); ++b)
        index[table.element(b).key] = std::int32_t(b);
    auto label = [&](std::int32_t b) -> std::int32_t& { return table.element(std::size_t(b)).value.label; };
    auto count = [&](std::int32_t b) { return table.element(std::size_t(b)).value.count; };
    auto after = [](const Entry& a, const Entry& b) { return leavesAfter(a, b); };
    // priority_queue keeps on top the element that its comparison places last. With leavesAfter as
    // the comparison, that is the entry due to leave first.
    std::priority_queue<Entry, std::vector<Entry>, decltype(after)> queue(after);
    auto expand = [&](std::int32_t b, std::uint32_t priority, std::int32_t levelSteps, std::int32_t distance) {
        for (std::size_t j = 0; j < 6; ++j)
            for (int step : {-1, 1}) {
                FeatureKey key = table.element(std::size_t(b)).key;
                // The sum is an int, so 0 - 1 and 255 + 1 show up as -1 and 256 here. Narrowing to
                // a byte first would wrap them round to the far end of the channel.
                if (key[j] + step < 0 || key[j] + step > 255)
                    continue;
                key[j] = std::uint8_t(key[j] + step);
                const auto found = index.find(key);
                if (found == index.end() || label(found->second) != -1)
                    continue;
                // Half the count of the bin being left caps the priority. A seed of count 10
                // offers at 5 with levelSteps 0; a bin of count 4 taken at 5 offers at 2, again
                // with 0. Taken bins never count more than their priority, so levelSteps grows
                // only at priority 0, for instance from a bin of count 0.
                const std::uint32_t v = count(b) >> 1;
                queue.push(Entry{b, found->second, std::min(priority, v), v < priority ? 0 : levelSteps + 1, distance + 1});
            }
    };
    std::vector<std::int32_t> points;
    for (std::size_t b = 0; b < table.size(); ++b)
        if (label(std::int32_t(b)) == -1)
            points.push_back(std::int32_t(b));
    // Equal counts keep table order, which fixes the numbering of classes among tied peaks.
    std::stable_sort(points.begin(), points.end(), [&](std::int32_t a, std::int32_t b) { return count(a) > count(b); });
    std::size_t cursor = 0;
    auto skipLabelled = [&] {
        while (cursor < points.size() && label(points[cursor]) != -1)
            ++cursor;
    };
    while (!queue.empty() || cursor < points.size()) {
        // The comparison is strict, so an entry level with the highest unlabelled count is popped
        // before that bin may open a class. When no points remain, the rest of the queue is
        // drained.
        while (!queue.empty() && !(cursor < points.size() && queue.top().priority < count(points[cursor]))) {
            const Entry e = queue.top();
            queue.pop();
            if (label(e.to) == -1) {
                label(e.to) = label(e.from);
                expand(e.to, e.priority, e.levelSteps, e.distance);
            }
            skipLabelled();
        }
        if (cursor < points.size()) {
            label(points[cursor]) = labels.take();
            expand(points[cursor], count(points[cursor]), 0, 0);
            skipLabelled();
        }
    }
}

// Random levels dense enough in key space for long floods, with many equal counts (so the tie
// order matters) or counts of up to four bytes (0 among them), and a few bins classified
// beforehand.
TEST(WatershedHistogramGraphTest, FloodsExactlyLikeThePlainAlgorithm)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int span = 2 + round % 4;
        const auto randomCount = [&]() -> std::uint32_t {
            // One count in eight is 0, 1 or 2 in these rounds and the others span the full 32
            // bits, which exercises halving at both ends of the range.
            if (round % 4 == 3)
                return random() % 8 == 0 ? random() % 3 : std::uint32_t(random());
            return 1 + random() % (round % 2 == 0 ? 4u : 300u);
        };
        LevelTable table;
        const int bins = 50 + int(random() % 1500);
        for (int i = 0; i < bins; ++i) {
            FeatureKey key;
            // In every third round the first two channels hold 254 or 255, putting bins at the
            // upper end of the byte. With small spans many draws repeat a key, so the table holds
            // fewer bins than `bins`; a repeat replaces the count and keeps a label set before.
            for (std::size_t j = 0; j < 6; ++j)
                key[j] = std::uint8_t(j < 2 && round % 3 == 0 ? 254 + random() % 2 : random() % std::uint32_t(span));
            auto& bin = table.element(std::size_t(table.findOrInsert(key))).value;
            bin.count = randomCount();
            if (random() % 40 == 0)
                bin.label = std::int32_t(random() % 3);
        }
        LevelTable expected = table;
        // Bins classified beforehand carry 0 to 2, so counting starts at 3 to keep new classes
        // apart from them. With limit 9 the labels 3 to 9 serve seven classes, and further ones
        // share 9.
        LevelLabels expectedLabels{round % 5 == 0 ? 9 : 2147483646, 3};
        referenceFlood(expected, expectedLabels);

        LevelLabels labels{expectedLabels.limit, 3};
        HistogramWatershedWork work{table, labels, {}};
        watershedInner(work, ProgressSpan());
        EXPECT_EQ(labels.next, expectedLabels.next);
        std::vector<std::int32_t> got, want;
        for (std::size_t b = 0; b < table.size(); ++b) {
            got.push_back(table.element(b).value.label);
            want.push_back(expected.element(b).value.label);
        }
        ASSERT_EQ(got, want);
    }
}

} // namespace

namespace {

// Levels larger than one work item of the neighbour search, keys crowded near both ends of
// every byte: each bin's neighbours are the twelve one-step keys found in the table, in order.
TEST(WatershedHistogramGraphTest, NeighboursAreTheOneStepKeysOfTheTableOnAnyNumberOfThreads)
{
    std::mt19937 random(11);
    LevelTable table;
    // Eight values per byte allow 8^6 = 262144 keys, enough for the loop to reach 100000 different
    // ones; a repeated key does not make the table larger.
    while (table.size() < 100000) {
        FeatureKey key;
        for (std::uint8_t& byte : key) {
            const std::uint32_t r = random() % 8;
            byte = std::uint8_t(r < 4 ? r : 248 + r);
        }
        table.findOrInsert(key);
    }
    // Built by channel, with the step down before the step up. The comparison below is of whole
    // vectors, so BinNeighbours must deliver this very order on 1 and on 8 processors.
    std::vector<std::vector<std::int32_t>> expected(table.size());
    for (std::size_t b = 0; b < table.size(); ++b)
        for (std::size_t j = 0; j < 6; ++j)
            for (int step : {-1, 1}) {
                FeatureKey key = table.element(b).key;
                if (key[j] + step < 0 || key[j] + step > 255)
                    continue;
                key[j] = std::uint8_t(key[j] + step);
                if (const std::int32_t n = table.find(key); n != LevelTable::kMissing)
                    expected[b].push_back(n);
            }
    for (int processors : {1, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount forced(processors);
        const classification::BinNeighbours neighbours(table);
        for (std::size_t b = 0; b < table.size(); ++b) {
            std::vector<std::int32_t> got;
            neighbours.forEach(std::int32_t(b), [&](std::int32_t n) { got.push_back(n); });
            ASSERT_EQ(got, expected[b]) << b;
        }
    }
}

} // namespace
