/*
 * Pins down the hash table that maps six-byte colour keys to bins: the exact hash value, the
 * bucket counts it grows through, and the insertion-order indices that must survive a rehash.
 */
#include <gtest/gtest.h>

#include "engine/analysis/classification/LevelTable.h"

namespace {

using classification::FeatureKey;
using classification::FeatureKeyHash;
using classification::LevelTable;

TEST(ColourLevelsTableTest, BucketOfAKeyFoldsItsSixBytes)
{
    EXPECT_EQ(FeatureKeyHash{}(FeatureKey{1, 2, 3, 4, 5, 6}), std::uint64_t(0x04030201u ^ (5u << 4) ^ (6u << 20)));
    // The shifted bytes overlap the first four and are combined by XOR, so set bits cancel: the
    // result here is 0xf00ff00f.
    EXPECT_EQ(FeatureKeyHash{}(FeatureKey{255, 255, 255, 255, 255, 255}), std::uint64_t(0xffffffffu ^ (255u << 4) ^ (255u << 20)));
}

TEST(ColourLevelsTableTest, GrowsToTheNextPrimeWhenItWouldHoldMoreKeysThanBuckets)
{
    LevelTable table;
    EXPECT_EQ(table.bucketCount(), 193u);
    for (int i = 0; i < 193; ++i)
        EXPECT_EQ(table.findOrInsert(FeatureKey{std::uint8_t(i), 0, 0, 0, 0, 1}), i);
    EXPECT_EQ(table.bucketCount(), 193u);
    // The 194th distinct key is the first to outnumber the 193 buckets; filling them exactly does
    // not trigger growth.
    EXPECT_EQ(table.findOrInsert(FeatureKey{0, 1, 0, 0, 0, 0}), 193);
    EXPECT_EQ(table.bucketCount(), 389u);
    // Every key is still found after the rehash, and a new bin starts unclassified and empty.
    for (int i = 0; i < 193; ++i)
        EXPECT_EQ(table.find(FeatureKey{std::uint8_t(i), 0, 0, 0, 0, 1}), i);
    EXPECT_EQ(table.find(FeatureKey{0, 0, 0, 0, 0, 0}), LevelTable::kMissing);
    EXPECT_EQ(table.element(193).value.label, -1);
    EXPECT_EQ(table.element(193).value.count, 0u);

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.bucketCount(), 193u);
    EXPECT_EQ(table.find(FeatureKey{0, 1, 0, 0, 0, 0}), LevelTable::kMissing);
}

} // namespace
