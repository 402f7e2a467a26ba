/*
 * Runs the whole build and classification of the colour levels on small synthetic images and
 * checks properties that must hold for any input, rather than fixed class numbers. An image is
 * handed over with resetLevels, run then counts the pixels into bins and labels them, and only
 * after that are the levels and class counts read. Further tests cover uniform and empty images,
 * repeated runs, and a run cancelled between counting and classifying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/base/ProcessorCount.h"
#include "tests/engine/analysis/ColourLevelsFixtures.h"
#include "tests/engine/ProgressRecorder.h"

namespace {

using classification::FeatureKey;
using classification::GlobalClassification;
using classification::kColourLevels;
using Levels = std::array<std::map<FeatureKey, std::int32_t>, kColourLevels>;

// Keyed by colour, so two results compare equal when each colour has the same class, even if the
// bins were stored in another order.
Levels allClasses(const GlobalClassification& gc)
{
    Levels out;
    for (int k = 0; k < kColourLevels; ++k)
        out[std::size_t(k)] = classesOf(gc.level(k));
    return out;
}

std::array<std::int32_t, kColourLevels> allCounts(const GlobalClassification& gc)
{
    std::array<std::int32_t, kColourLevels> out;
    for (int k = 0; k < kColourLevels; ++k)
        out[std::size_t(k)] = gc.classCount(k);
    return out;
}

TEST(ColourLevelsTest, SevenLevelsAreBuiltAndClassifiedInParallel)
{
    const IndexRect area(5, 7, 84, 66);
    const blitz::Array<AnalysisPixel, 2> image = makeFeatureImage(area);
    // Rows 5..84 and columns 7..66, both ends included, give 80 * 60 = 4800 pixels.
    const auto pixels = std::uint64_t(area.rows() * area.columns());
    Levels firstClasses;
    for (int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        // Must exist before run and stay in scope during it, since it sets the processor count the
        // workers are chosen by.
        orvane::utility::ForcedProcessorCount forced(processors);
        GlobalClassification gc;
        gc.resetLevels(image);
        gc.run(ProgressSpan());
        for (int k = 0; k < kColourLevels; ++k) {
            SCOPED_TRACE(k);
            const auto& table = gc.level(k);
            std::uint64_t total = 0;
            std::uint32_t largest = 0;
            std::uint32_t largestOfClass0 = 0;
            for (const auto& bin : table.elements()) {
                total += bin.value.count;
                largest = std::max(largest, bin.value.count);
                if (bin.value.label == 0)
                    largestOfClass0 = std::max(largestOfClass0, bin.value.count);
                // Labels run from 0 to classCount - 1, so a bin left at the unclassified value -1
                // fails here.
                EXPECT_GE(bin.value.label, 0);
                EXPECT_LT(bin.value.label, gc.classCount(k));
                // Each level drops one more low bit of every byte, so the last holds at most 255
                // >> 6 = 3.
                if (k == kColourLevels - 1) {
                    EXPECT_LE(*std::max_element(bin.key.begin(), bin.key.end()), 3);
                }
            }
            // Each level must account for every pixel exactly once, however many bins were merged
            // on the way.
            EXPECT_EQ(total, pixels);
            EXPECT_EQ(largestOfClass0, largest); // the first class grows from the highest peak
            EXPECT_GT(gc.classCount(k), 0);
            if (k > 0) {
                // Halving the finer level's keys must give exactly this level's keys, none lost
                // and none extra. Several may merge: bytes 6 and 7 both become 3.
                std::set<FeatureKey> halved;
                for (const auto& bin : gc.level(k - 1).elements()) {
                    FeatureKey key = bin.key;
                    for (auto& byte : key)
                        byte = std::uint8_t(byte >> 1);
                    halved.insert(key);
                }
                std::set<FeatureKey> keys;
                for (const auto& bin : table.elements())
                    keys.insert(bin.key);
                EXPECT_EQ(keys, halved);
            }
        }
        // However the levels are spread over threads, the classes are the same.
        if (processors == 1)
            firstClasses = allClasses(gc);
        else
            EXPECT_EQ(allClasses(gc), firstClasses);
    }
}

TEST(ColourLevelsTest, OneColourMakesOneClassPerLevelAndNoPixelsNone)
{
    blitz::Array<AnalysisPixel, 2> oneColour(3, 4);
    oneColour = AnalysisPixel(255);
    GlobalClassification gc;
    gc.resetLevels(oneColour);
    gc.run(ProgressSpan());
    for (int k = 0; k < kColourLevels; ++k) {
        SCOPED_TRACE(k);
        // Stops the test before element(0) is read from an empty level.
        ASSERT_EQ(gc.level(k).size(), 1u);
        const auto& bin = gc.level(k).element(0);
        const auto byte = std::uint8_t(255 >> k); // 127 at level 1, 3 at level 6
        EXPECT_EQ(bin.key, (FeatureKey{byte, byte, byte, byte, byte, byte}));
        EXPECT_EQ(bin.value.count, 12u);
        EXPECT_EQ(bin.value.label, 0);
        EXPECT_EQ(gc.classCount(k), 1);
    }

    // With no pixels the run still completes, leaving a class count of 0, which differs from the
    // -1 of levels not yet classified.
    GlobalClassification empty;
    empty.resetLevels(blitz::Array<AnalysisPixel, 2>(0, 0));
    empty.run(ProgressSpan());
    for (int k = 0; k < kColourLevels; ++k) {
        EXPECT_EQ(empty.level(k).size(), 0u);
        EXPECT_EQ(empty.classCount(k), 0);
    }
}

TEST(ColourLevelsTest, RepeatedBuildsGiveIdenticalClasses)
{
    const blitz::Array<AnalysisPixel, 2> image = makeFeatureImage(IndexRect(0, 0, 39, 29));
    GlobalClassification gc;
    gc.resetLevels(image);
    gc.run(ProgressSpan());
    const Levels classes = allClasses(gc);
    const auto counts = allCounts(gc);

    // A second run of the same analysis changes nothing.
    gc.run(ProgressSpan());
    EXPECT_EQ(allClasses(gc), classes);

    // A new analysis image rebuilds the levels, numbering the classes from 0 again.
    for (int analysis = 0; analysis < 3; ++analysis) {
        gc.resetLevels(image);
        // Resetting must drop the old class count at once, so results of the previous image cannot
        // pass for those of the new one.
        EXPECT_EQ(gc.classCount(0), -1);
        gc.run(ProgressSpan());
        EXPECT_EQ(allClasses(gc), classes);
        EXPECT_EQ(allCounts(gc), counts);
    }
}

TEST(ColourLevelsTest, ABuildCancelledHalfwayStartsAfreshNextTime)
{
    const IndexRect area(0, 0, 49, 19);
    const blitz::Array<AnalysisPixel, 2> image = makeFeatureImage(area);
    GlobalClassification gc;
    gc.resetLevels(image);
    ProgressRecorder cancelling;
    // The recorder cancels at the report with this text, which comes after level 0 has been
    // counted but before any classes exist; the two checks after the throw confirm that state. The
    // string has to match the reported text.
    cancelling.cancelAtText = "include/classification/GlobalClassification: 234:\n(before [histogram subsample]): ";
    EXPECT_THROW(gc.run(spanOver(cancelling, 0.0f, 1.0f)), LmExCancel);
    EXPECT_EQ(gc.classCount(0), -1);
    EXPECT_GT(gc.level(0).size(), 0u);

    ProgressRecorder receiver;
    // Runs again without resetLevels, on the level 0 bins the cancelled run left behind. Adding to
    // them would count pixels twice and push the total above 50 * 20 = 1000.
    gc.run(spanOver(receiver, 0.0f, 1.0f));
    std::uint64_t total = 0;
    for (const auto& bin : gc.level(0).elements())
        total += bin.value.count;
    EXPECT_EQ(total, std::uint64_t(area.rows() * area.columns()));

    // Building reports from the start of the span up to (almost) a fifth of it: each level takes
    // half of what is left.
    ASSERT_GT(receiver.reports(), 0);
    EXPECT_EQ(receiver.fractions.front(), 0.0f);
    EXPECT_EQ(receiver.texts.front(), "include/classification/GlobalClassification: 208:\n(before [histogram]): ");
    // Halving the remaining 0.2 once for each of the seven levels leaves 0.2 / 128 = 0.1 / 64, so
    // the last report lies just short of 0.2, at about 0.1984.
    EXPECT_NEAR(receiver.fractions.back(), 0.2f - 0.1f / 64.0f, 1e-6f);
    EXPECT_TRUE(std::is_sorted(receiver.fractions.begin(), receiver.fractions.end()));
}

} // namespace
