// The colour levels are built on worker threads; these tests hold them to plain one-by-one
// builds: the same bins, counts and numbering, whatever the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/KeyGrouping.h"
#include "engine/base/ProcessorCount.h"

namespace {

using classification::FeatureKey;
using classification::KeyGroups;
using classification::LevelTable;

// Keys numbered in order of first appearance, weights summed, one key at a time.
KeyGroups plainGrouping(const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& weights)
{
    KeyGroups out;
    out.groupOf = PageArray<std::int32_t>(keys.size());
    std::unordered_map<std::uint64_t, std::int32_t> groupOfKey;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [it, added] = groupOfKey.emplace(keys[i], std::int32_t(out.keys.size()));
        if (added) {
            out.keys.push_back(keys[i]);
            out.weights.push_back(0);
        }
        out.weights[std::size_t(it->second)] += weights.empty() ? 1u : weights[i];
        out.groupOf[i] = it->second;
    }
    return out;
}

TEST(ColourLevelsBuildingTest, GroupingMatchesAOneByOneGroupingOnAnyNumberOfThreads)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::uint64_t keyRange; // keys drawn from 0..keyRange-1, so small ranges repeat often
        bool weighted;
    };
    const Case cases[] = {
        {"empty", 0, 1, false},
        {"one key", 1, 1, false},
        {"few keys over many chunks", 300000, 5, false},
        {"mostly distinct, weights near 2^32", 200000, std::uint64_t(1) << 48, true},
        {"half repeated", 150000, 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(c.count);
        std::vector<std::uint64_t> keys(c.count);
        std::vector<std::uint32_t> weights;
        for (std::uint64_t& key : keys)
            key = random() % c.keyRange;
        if (c.weighted)
            for (std::size_t i = 0; i < c.count; ++i)
                weights.push_back(std::uint32_t(0xfffffff0u + random() % 32)); // sums wrap around
        const KeyGroups expected = plainGrouping(keys, weights);
        for (int processors : {1, 3, 8}) {
            SCOPED_TRACE(processors);
            const orvane::utility::ForcedProcessorCount forced(processors);
            const KeyGroups groups = classification::groupByFirstOccurrence(
                keys.size(), [&](std::size_t i) { return keys[i]; },
                [&](std::size_t i) { return weights.empty() ? 1u : weights[i]; });
            EXPECT_EQ(groups.keys, expected.keys);
            EXPECT_EQ(groups.weights, expected.weights);
            EXPECT_TRUE(std::equal(groups.groupOf.begin(), groups.groupOf.end(), expected.groupOf.begin(),
                                   expected.groupOf.end()));
        }
    }
}

// The level tables (down to the order of their buckets' chains) as counting every pixel into
// level 0, then every bin of each level into the next, one at a time, makes them.
std::vector<LevelTable> plainLevels(const blitz::Array<AnalysisPixel, 2>& image)
{
    std::vector<LevelTable> levels(classification::kColourLevels);
    for (int r = image.lbound(0); r <= image.ubound(0); ++r)
        for (int c = image.lbound(1); c <= image.ubound(1); ++c)
            ++levels[0].element(std::size_t(levels[0].findOrInsert(classification::featureKeyOf(image(r, c), 0)))).value.count;
    for (std::size_t k = 1; k < levels.size(); ++k)
        for (const LevelTable::Element& bin : levels[k - 1].elements()) {
            FeatureKey halved = bin.key;
            for (std::uint8_t& byte : halved)
                byte = std::uint8_t(byte >> 1);
            levels[k].element(std::size_t(levels[k].findOrInsert(halved))).value.count += bin.value.count;
        }
    return levels;
}

TEST(ColourLevelsBuildingTest, LevelsHoldTheBinsOfAOneByOneBuildInItsOrder)
{
    // Bytes from a narrow range keep many pixels in shared bins; a few wide bytes make most
    // level-0 values distinct. The image is a window of a larger one in the last case, so its
    // rows are not one after the other in memory.
    for (int spread : {3, 40, 256, -256}) {
        SCOPED_TRACE(spread);
        blitz::Array<AnalysisPixel, 2> whole(blitz::Range(-3, 196), blitz::Range(5, 354 + (spread < 0 ? 7 : 0)));
        blitz::Array<AnalysisPixel, 2> image = whole(blitz::Range::all(), blitz::Range(5, 354));
        const auto range = std::uint32_t(std::abs(spread));
        std::mt19937 random{range};
        for (int r = whole.lbound(0); r <= whole.ubound(0); ++r)
            for (int c = whole.lbound(1); c <= whole.ubound(1); ++c)
                for (int k = 0; k < kAnalysisChannels; ++k)
                    whole(r, c)[k] = std::uint8_t(100 + int(random() % range) - int(range) / 2);
        const std::vector<LevelTable> expected = plainLevels(image);
        for (int processors : {1, 3, 8}) {
            SCOPED_TRACE(processors);
            const orvane::utility::ForcedProcessorCount forced(processors);
            classification::GlobalClassification levels;
            levels.resetLevels(image);
            levels.run(ProgressSpan());
            for (int k = 0; k < classification::kColourLevels; ++k) {
                SCOPED_TRACE(k);
                const LevelTable& built = levels.level(k);
                ASSERT_EQ(built.size(), expected[std::size_t(k)].size());
                EXPECT_EQ(built.bucketCount(), expected[std::size_t(k)].bucketCount());
                for (std::size_t b = 0; b < built.size(); ++b) {
                    ASSERT_EQ(built.element(b).key, expected[std::size_t(k)].element(b).key) << b;
                    ASSERT_EQ(built.element(b).value.count, expected[std::size_t(k)].element(b).value.count) << b;
                    ASSERT_EQ(built.element(b).next, expected[std::size_t(k)].element(b).next) << b;
                    ASSERT_EQ(built.find(built.element(b).key), std::int32_t(b));
                }
            }
        }
    }
}

} // namespace
