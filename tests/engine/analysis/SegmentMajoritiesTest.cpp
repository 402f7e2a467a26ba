// The segments' majority classes are counted on worker threads, large segments split by class;
// these tests hold them to a plain count of one pixel after another in row-major order, with
// its order on ties, whatever the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/analysis/classification/SegmentMajorities.h"
#include "engine/base/IndexRect.h"
#include "engine/base/ProcessorCount.h"
#include "tests/engine/state/StateFixtures.h"

namespace {

using Labels = blitz::Array<std::int32_t, 2>;

// Each pixel in row-major order raises its pair's count; a segment takes a class when its count
// goes above the best count of the segment so far.
std::vector<std::int32_t> plainMajorities(std::int32_t segmentCount, const Labels& segments, const Labels& classes)
{
    std::vector<std::int32_t> result(std::size_t(segmentCount), 0);
    std::vector<std::int32_t> best(std::size_t(segmentCount), 0);
    std::unordered_map<std::uint64_t, std::int32_t> counts;
    for (int r = segments.lbound(0); r <= segments.ubound(0); ++r)
        for (int c = segments.lbound(1); c <= segments.ubound(1); ++c) {
            const std::int32_t segment = segments(r, c);
            if (segment < 0)
                continue;
            const std::int32_t colourClass = classes(r, c);
            const std::int32_t count = ++counts[std::uint64_t(segment) << 32 | std::uint32_t(colourClass)];
            if (count > best[std::size_t(segment)]) {
                best[std::size_t(segment)] = count;
                result[std::size_t(segment)] = colourClass;
            }
        }
    return result;
}

std::vector<std::int32_t> majorities(std::int32_t segmentCount, const Labels& segments, const Labels& classes)
{
    std::vector<std::int32_t> result{-99};
    classification::countLabelPairs(result, segmentCount, segments, classes, ProgressSpan());
    return result;
}

struct Case {
    const char* name;
    IndexRect area;
    std::int32_t segmentCount;
    // The segment and the class of pixel (r, c), from a generator seeded per case.
    std::function<std::int32_t(std::mt19937&, int, int)> segmentAt;
    std::function<std::int32_t(std::mt19937&, int, int)> classAt;
};

// A class list of `pixels` entries holding each of `classes` classes equally often (up to one),
// in random order: every class reaches the same count, so only the order settles the majority.
std::vector<std::int32_t> tiedClasses(std::mt19937& random, std::size_t pixels, std::int32_t classes)
{
    std::vector<std::int32_t> list(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        list[i] = std::int32_t(i % std::size_t(classes)) * 1000 - 1500;
    std::shuffle(list.begin(), list.end(), random);
    return list;
}

TEST(SegmentMajoritiesTest, MajoritiesMatchAPlainCountOnAnyNumberOfThreads)
{
    // Two large segments (split by class on several threads) whose classes all tie.
    std::mt19937 tieRandom(11);
    const std::vector<std::int32_t> leftTies = tiedClasses(tieRandom, 600 * 500, 4);
    const std::vector<std::int32_t> rightTies = tiedClasses(tieRandom, 600 * 200, 3);
    const Case cases[] = {
        {"small blocks, two classes, some pixels outside", IndexRect(-7, 13, 292, 422), 400,
         [](std::mt19937& random, int r, int c) {
             return random() % 10 == 0 ? -1 - std::int32_t(random() % 3) : std::int32_t((r + 7) / 3 * 19 + (c - 13) / 4) % 400;
         },
         [](std::mt19937& random, int, int) { return std::int32_t(random() % 2); }},
        {"segments scattered over the image, extreme classes", IndexRect(0, 0, 256, 332), 23,
         [](std::mt19937& random, int, int) { return std::int32_t(random() % 24) - 1; },
         [](std::mt19937& random, int, int) {
             const std::int32_t classes[] = {INT32_MIN, -5, 0, 7, INT32_MAX};
             return classes[random() % 5];
         }},
        {"large segments, every class tied", IndexRect(0, 0, 600, 699), 3,
         [](std::mt19937&, int r, int c) { return r == 600 ? -1 : c < 500 ? 0 : 2; },
         [&](std::mt19937&, int r, int c) {
             if (r == 600)
                 return 0;
             return c < 500 ? leftTies[std::size_t(r * 500 + c)] : rightTies[std::size_t(r * 200 + c - 500)];
         }},
        {"large segment of nearly distinct classes", IndexRect(5, 5, 564, 524), 2,
         [](std::mt19937& random, int, int) { return random() % 50 == 0 ? 1 : 0; },
         [](std::mt19937& random, int, int) { return std::int32_t(random() % 400000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(5);
        // The class labels cover more than the segment labels.
        Labels segments = filledArrayOver<std::int32_t>(c.area, 0);
        Labels classes = filledArrayOver<std::int32_t>(dilateRect(c.area, IndexRect(0, 0, 4, 6)), 0);
        for (int r = c.area.lboundRow; r <= c.area.uboundRow; ++r)
            for (int col = c.area.lboundColumn; col <= c.area.uboundColumn; ++col) {
                segments(r, col) = c.segmentAt(random, r - c.area.lboundRow, col - c.area.lboundColumn);
                classes(r, col) = c.classAt(random, r - c.area.lboundRow, col - c.area.lboundColumn);
            }
        const std::vector<std::int32_t> expected = plainMajorities(c.segmentCount, segments, classes);
        for (int processors : {1, 3, 8}) {
            SCOPED_TRACE(processors);
            const orvane::utility::ForcedProcessorCount forced(processors);
            EXPECT_EQ(majorities(c.segmentCount, segments, classes), expected);
        }
    }
}

TEST(SegmentMajoritiesTest, ViewsOfWiderArraysAreReadInPlace)
{
    std::mt19937 random(3);
    Labels wideSegments = filledArrayOver<std::int32_t>(IndexRect(0, 0, 199, 299), 0);
    Labels wideClasses = filledArrayOver<std::int32_t>(IndexRect(0, 0, 199, 599), 0);
    for (std::int32_t& label : wideSegments)
        label = std::int32_t(random() % 9) - 1;
    for (std::int32_t& label : wideClasses)
        label = std::int32_t(random() % 3);
    Labels everyOtherColumn = wideClasses(blitz::Range::all(), blitz::Range(0, 599, 2));
    everyOtherColumn.reindexSelf(blitz::TinyVector<int, 2>(0, 0));
    const IndexRect window(40, 50, 159, 219);
    const Labels segments = viewOf(wideSegments, window);
    const Labels classes = viewOf(everyOtherColumn, window);
    const std::vector<std::int32_t> expected = plainMajorities(8, segments, classes);
    for (int processors : {1, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount forced(processors);
        EXPECT_EQ(majorities(8, segments, classes), expected);
    }
}

TEST(SegmentMajoritiesTest, ALabelAtOrAboveTheCountOrClassesNotCoveringTheSegmentsAreRefused)
{
    const IndexRect area(0, 0, 399, 99);
    Labels segments = filledArrayOver<std::int32_t>(area, 1);
    const Labels classes = filledArrayOver<std::int32_t>(area, 4);
    segments(399, 50) = 2; // in the last band of rows
    for (int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount forced(processors);
        EXPECT_THROW(majorities(2, segments, classes), std::out_of_range);
        EXPECT_EQ(majorities(3, segments, classes), (std::vector<std::int32_t>{0, 4, 4}));
    }
    EXPECT_THROW(majorities(0, segments, classes), std::out_of_range);
    const Labels narrow = filledArrayOver<std::int32_t>(IndexRect(0, 1, 399, 99), 4);
    EXPECT_THROW(majorities(3, segments, narrow), std::invalid_argument);
}

} // namespace
