#include <gtest/gtest.h>

#include <vector>

#include "engine/analysis/classification/LevelFlooding.h"

namespace {

using classification::FeatureKey;
using classification::HistogramWatershedWork;
using classification::LevelLabels;
using classification::LevelTable;

struct Bin {
    FeatureKey key;
    std::uint32_t count;
};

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

FeatureKey channel0(std::uint8_t v) { return FeatureKey{v, 0, 0, 0, 0, 0}; }

struct Case {
    const char* name;
    std::vector<Bin> bins;
    std::vector<std::int32_t> labels;
};

TEST(WatershedHistogramGraphTest, ClassesGrowFromPeaksByHalfTheirCount)
{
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
        EXPECT_EQ(labels.next, c.labels.empty() ? 0 : *std::max_element(c.labels.begin(), c.labels.end()) + 1);
    }
}

TEST(WatershedHistogramGraphTest, ClassesPastTheLimitShareIt)
{
    LevelLabels labels{1, 0};
    EXPECT_EQ(floodLabels({{channel0(0), 9}, {channel0(10), 8}, {channel0(20), 7}}, labels),
              (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(labels.next, 2);
}

} // namespace
