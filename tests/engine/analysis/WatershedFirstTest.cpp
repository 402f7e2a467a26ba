/*
 * Checks the search that splits cell histograms into modes, each with a peak and the valley after
 * it, and picks a best valley per cell. Hand-written histograms pin down the splitting and ranking
 * rules; seeded random grids then compare a joint search with searches of single cells or single
 * channels. All modes of a channel go into one list behind a placeholder at index 0, and each
 * histogram refers to its own by the half-open range firstMode to modeEnd. The last test covers
 * skipping and progress reports.
 */
#include "engine/analysis/classification/WatershedFirst.h"

#include "engine/base/ProcessorCount.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace classification;

namespace {

// A one-cell channel whose histogram has the given counts in bins first, first + 1, ...
struct OneCell {
    // Declared before channel, so it is constructed first and destroyed only after the histograms
    // whose ranges were set with it.
    HistogramBinPool pool;
    blitz::Array<Histogram1D, 2> channel{1, 1};
    std::vector<HistogramMode> modes;

    OneCell(const std::vector<int>& counts, int first = 0)
    {
        Histogram1D& h = channel(0, 0);
        setHistogramRange(h, first, first + int(counts.size()) - 1, 0, pool);
        for (std::size_t i = 0; i < counts.size(); ++i)
            h.bin(first + int(i)) = counts[i];
    }
    const Histogram1D& h() const { return channel(0, 0); }
    // Passing true makes the search run although both tolerances are equal; with false the same
    // call would return false and leave modes untouched.
    bool run(float t) { return watershedFirst(true, t, t, channel, modes, ProgressSpan()); }
};

// Cells whose histograms have random counts below 20 over a random run of at most `widest`
// bins.
blitz::Array<Histogram1D, 2> randomChannel(std::mt19937& rng, HistogramBinPool& pool, const blitz::Range& rows,
                                           const blitz::Range& columns, int widest)
{
    blitz::Array<Histogram1D, 2> channel(rows, columns);
    for (int i = channel.lbound(0); i <= channel.ubound(0); ++i)
        for (int j = channel.lbound(1); j <= channel.ubound(1); ++j) {
            // Drawn in a statement of its own because the order in which call arguments are
            // evaluated is not fixed; the seed then gives the same low bin and width each time.
            // The run has 1 to widest bins, so with widest 16 the last bin is at most 199 + 15 =
            // 214, below the valley marker 256.
            const int low = int(rng() % 200);
            Histogram1D& h = channel(i, j);
            setHistogramRange(h, low, low + int(rng() % std::uint32_t(widest)), 0, pool);
            for (int k = h.firstBin(); k <= h.lastBin(); ++k)
                h.bin(k) = int(rng() % 20);
        }
    return channel;
}

} // namespace

TEST(WatershedFirst, ModeSearch)
{
    struct Case {
        const char* name;
        std::vector<int> counts;
        float t;
        std::vector<int> peaks;
        std::vector<int> valleys; // 256 for the last mode
    };
    // With t = 1.25 a peak of 5 gives the limit 5 / 1.25 = 4: a drop to 4 does not split, a drop
    // to 3 does. With t = 1 the counts 3, 2, 3, 3, 1, 2 give peaks at 0, 2 and 5; the equal count
    // at 3 does not move the peak on from 2.
    const std::vector<Case> cases = {
        {"flat: one mode at the first bin", {4, 4, 4, 4}, 1.25f, {0}, {256}},
        {"one bin", {9}, 1.25f, {0}, {256}},
        {"drop of exactly 1/t does not split", {5, 4, 5}, 1.25f, {0}, {256}},
        {"deeper valley splits", {5, 3, 5}, 1.25f, {0, 2}, {1, 256}},
        {"t = 1: any drop opens, any rise closes", {3, 2, 3, 3, 1, 2}, 1.0f, {0, 2, 5}, {1, 4, 256}},
        {"valley at the first lowest bin", {8, 2, 2, 1, 1, 6, 9}, 1.5f, {0, 6}, {3, 256}},
    };
    for (const Case& c : cases) {
        // Starting at bin 10 shows that modes carry real bin numbers, not offsets into the counts:
        // the peak at offset 2 must be reported as bin 12.
        OneCell cell(c.counts, 10);
        ASSERT_TRUE(cell.run(c.t)) << c.name;
        // The extra entry is the placeholder, which is why a lone cell's modes start at index 1
        // and modeEnd is the number of peaks plus one.
        ASSERT_EQ(cell.modes.size(), c.peaks.size() + 1) << c.name;
        EXPECT_EQ(cell.h().firstMode, 1) << c.name;
        EXPECT_EQ(cell.h().modeEnd, int(c.peaks.size()) + 1) << c.name;
        for (std::size_t m = 0; m < c.peaks.size(); ++m) {
            const HistogramMode& mode = cell.modes[m + 1];
            EXPECT_EQ(mode.peakBin, 10 + c.peaks[m]) << c.name << " mode " << m;
            EXPECT_EQ(mode.peakCount, c.counts[std::size_t(c.peaks[m])]) << c.name;
            // 256 marks the missing valley after the last mode and is therefore not shifted by 10;
            // its count is expected to be 0.
            const int valley = c.valleys[m] == 256 ? 256 : 10 + c.valleys[m];
            EXPECT_EQ(mode.valleyBin, valley) << c.name << " mode " << m;
            EXPECT_EQ(mode.valleyCount, c.valleys[m] == 256 ? 0 : c.counts[std::size_t(c.valleys[m])]) << c.name;
        }
        // A single mode has no valley between two peaks, so there is nothing to rank and bestMode
        // stays at -1.
        if (c.peaks.size() == 1) {
            EXPECT_EQ(cell.h().bestMode, -1) << c.name;
        }
    }
}

TEST(WatershedFirst, BestValleyByDominantPeaks)
{
    // Modes: peaks 10 (bin 0), 4 (bin 2), 12 (bin 4), 6 (bin 6); valleys 2 (bin 1), 3 (bin 3), 1 (bin 5).
    OneCell cell({10, 2, 4, 3, 12, 1, 6});
    // The tolerance must be low enough for the shallowest valley to split: 4 / 1.1 is about 3.6,
    // above the 3 in bin 3. At 1.5 the limit would be about 2.7 and that valley would be lost.
    ASSERT_TRUE(cell.run(1.1f));
    ASSERT_EQ(cell.h().modeEnd - cell.h().firstMode, 4);
    const auto& m = cell.modes;
    // Valley of mode 1 (level 2): left peak 10; right walks past mode 2's valley (3 >= 2) to 12.
    EXPECT_EQ(m[1].lowerDominantPeak, 10);
    // The distance runs between the two dominant peaks, here from bin 0 to bin 4, and not to the
    // neighbouring peak at bin 2.
    EXPECT_EQ(m[1].peakDistance, 4);
    // Valley of mode 2 (level 3): left stops at mode 1's lower valley: peak 4; right 12.
    EXPECT_EQ(m[2].lowerDominantPeak, 4);
    EXPECT_EQ(m[2].peakDistance, 2);
    // Valley of mode 3 (level 1): left crosses both higher valleys to 12; right 6.
    EXPECT_EQ(m[3].lowerDominantPeak, 6);
    EXPECT_EQ(m[3].peakDistance, 2);
    // Ratios 10/2 = 5, 4/3, 6/1 = 6: the deepest is mode 3's.
    EXPECT_EQ(cell.h().bestMode, 3);
    EXPECT_EQ(m[4].valleyBin, 256);
}

TEST(WatershedFirst, ZeroValleyWinsAndTheFirstOfEqualRatiosStays)
{
    OneCell zeros({5, 0, 5, 0, 5});
    ASSERT_TRUE(zeros.run(1.25f));
    ASSERT_EQ(zeros.h().modeEnd - zeros.h().firstMode, 3);
    EXPECT_EQ(zeros.h().bestMode, zeros.h().firstMode) << "the first infinite ratio wins";

    // The first valley has the ratio 5 / 1 = 5 and is met first, but the zero valley after it
    // counts as infinitely deep and replaces it.
    OneCell mixed({5, 1, 5, 0, 5});
    ASSERT_TRUE(mixed.run(1.25f));
    EXPECT_EQ(mixed.h().bestMode, mixed.h().firstMode + 1);
}

TEST(WatershedFirst, ListsModesOfAllCellsInRowOrderAfterThePlaceholder)
{
    HistogramBinPool pool;
    blitz::Array<Histogram1D, 2> channel(blitz::Range(2, 3), blitz::Range(5, 6));
    // These cells have 1, 2, 1 and 3 modes. Counting on from index 1 gives the starts 1, 2, 4, 5
    // and the ends 2, 4, 5, 8, so the list holds 8 entries with the placeholder.
    const std::vector<std::vector<int>> counts = {{1}, {6, 1, 6}, {2, 2}, {9, 1, 9, 1, 9}};
    int n = 0;
    for (int i = 2; i <= 3; ++i)
        for (int j = 5; j <= 6; ++j, ++n) {
            Histogram1D& h = channel(i, j);
            const auto& c = counts[std::size_t(n)];
            setHistogramRange(h, 0, int(c.size()) - 1, 0, pool);
            for (std::size_t k = 0; k < c.size(); ++k)
                h.bin(int(k)) = c[k];
        }
    std::vector<HistogramMode> modes(3); // old contents are dropped
    ASSERT_TRUE(watershedFirst(true, 2.0f, 2.0f, channel, modes, ProgressSpan()));
    ASSERT_EQ(modes.size(), 1u + 1 + 2 + 1 + 3);
    EXPECT_EQ(modes[0].peakBin, kPlaceholderMode.peakBin);
    EXPECT_EQ(modes[0].peakCount, 1);
    EXPECT_EQ(modes[0].valleyBin, 256);
    EXPECT_EQ(modes[0].valleyCount, 0);
    const int first[] = {1, 2, 4, 5};
    const int end[] = {2, 4, 5, 8};
    n = 0;
    for (int i = 2; i <= 3; ++i)
        for (int j = 5; j <= 6; ++j, ++n) {
            EXPECT_EQ(channel(i, j).firstMode, first[n]);
            EXPECT_EQ(channel(i, j).modeEnd, end[n]);
        }
    // bestMode is an index into the channel's whole list: the second cell's only valley belongs to
    // its first mode, which is entry 2.
    EXPECT_EQ(channel(2, 5).bestMode, -1);
    EXPECT_EQ(channel(2, 6).bestMode, 2);
}

// A grid of many rows is searched in pieces; every cell must still get the modes it gets on
// its own, numbered on from the cell before it in row order.
TEST(WatershedFirst, LargeGridGivesEachCellTheModesItGetsAlone)
{
    std::mt19937 rng(17);
    HistogramBinPool pool;
    blitz::Array<Histogram1D, 2> channel = randomChannel(rng, pool, blitz::Range(-3, 60), blitz::Range(2, 8), 12);
    std::vector<HistogramMode> modes;
    ASSERT_TRUE(watershedFirst(true, 1.3f, 1.3f, channel, modes, ProgressSpan()));

    int expectedFirst = 1;
    for (int i = channel.lbound(0); i <= channel.ubound(0); ++i)
        for (int j = channel.lbound(1); j <= channel.ubound(1); ++j) {
            const Histogram1D& h = channel(i, j);
            ASSERT_EQ(h.firstMode, expectedFirst) << i << "," << j;
            // The ranges must join without gaps or overlap, so the end of one cell is the start
            // expected for the next.
            expectedFirst = h.modeEnd;

            std::vector<int> counts;
            for (int k = h.firstBin(); k <= h.lastBin(); ++k)
                counts.push_back(h.bin(k));
            OneCell alone(counts, h.firstBin());
            ASSERT_TRUE(alone.run(1.3f));
            ASSERT_EQ(h.modeEnd - h.firstMode, alone.h().modeEnd - 1) << i << "," << j;
            // The same mode has different indices in the two lists, so both are made relative to
            // the cell's first mode, which is 1 in the lone cell. The value -1 means no valley and
            // must not be shifted.
            EXPECT_EQ(h.bestMode < 0 ? -1 : h.bestMode - h.firstMode,
                      alone.h().bestMode < 0 ? -1 : alone.h().bestMode - 1);
            for (int m = 0; m < h.modeEnd - h.firstMode; ++m) {
                const HistogramMode& a = modes[std::size_t(h.firstMode + m)];
                const HistogramMode& b = alone.modes[std::size_t(1 + m)];
                EXPECT_EQ(a.peakBin, b.peakBin);
                EXPECT_EQ(a.valleyBin, b.valleyBin);
                EXPECT_EQ(a.peakCount, b.peakCount);
                EXPECT_EQ(a.valleyCount, b.valleyCount);
                if (m + 1 < h.modeEnd - h.firstMode) { // not set for the last mode
                    EXPECT_EQ(a.lowerDominantPeak, b.lowerDominantPeak);
                    EXPECT_EQ(a.peakDistance, b.peakDistance);
                }
            }
        }
    // After the last cell the expected start equals the list size, so no entry is left over that
    // belongs to no cell.
    EXPECT_EQ(std::size_t(expectedFirst), modes.size());
}

TEST(WatershedFirst, ChannelsSearchedTogetherGetTheModesOfTheirOwnSearch)
{
    // Channels of different sizes and bin shapes, each of several bands of rows, searched
    // together on 1, 3 and 8 threads and then each on its own.
    std::mt19937 rng(23);
    HistogramBinPool pool;
    std::vector<blitz::Array<Histogram1D, 2>> together;
    std::vector<blitz::Array<Histogram1D, 2>> alone;
    for (const int rows : {40, 7, 70}) {
        blitz::Array<Histogram1D, 2> channel = randomChannel(rng, pool, blitz::Range(2, 1 + rows), blitz::Range(-1, 9), 16);
        together.push_back(channel);
        // Copying a blitz array object only shares its data, while copy() duplicates the elements.
        // The mode indices written by the joint search thus cannot overwrite those of the separate
        // one.
        alone.push_back(channel.copy());
    }
    std::vector<std::vector<HistogramMode>> aloneModes(alone.size());
    for (std::size_t c = 0; c < alone.size(); ++c)
        ASSERT_TRUE(watershedFirst(true, 1.2f, 1.2f, alone[c], aloneModes[c], ProgressSpan()));

    for (const int processors : {1, 3, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount forced(processors);
        ProgressRecorder r;
        ProgressSpan whole(&r, 0.0f);
        // Sized before the searches take pointers to its elements, since growing it later would
        // invalidate them. The three entries in each list are old contents that the search has to
        // drop.
        std::vector<std::vector<HistogramMode>> modes(together.size(), std::vector<HistogramMode>(3));
        std::vector<ChannelModeSearch> searches;
        for (std::size_t c = 0; c < together.size(); ++c)
            searches.push_back({together[c], &modes[c], whole.sub(float(c + 1) / 3.0f)});
        // Drops anything recorded while the spans were being set up, so that only reports from
        // findModes are counted.
        r.clear();
        findModes(searches, 1.2f);

        // Three channels with four reports each; the reports at 0, 4 and 8 open a channel and
        // carry the checkpoint text, the others are empty.
        ASSERT_EQ(r.reports(), 12);
        for (int k = 0; k < r.reports(); ++k)
            EXPECT_EQ(r.texts[std::size_t(k)], k % 4 == 0 ? kWatershedFirstCheckpoint : "");
        EXPECT_TRUE(std::is_sorted(r.fractions.begin(), r.fractions.end()));
        for (std::size_t c = 0; c < together.size(); ++c) {
            SCOPED_TRACE(c);
            ASSERT_EQ(modes[c].size(), aloneModes[c].size());
            for (std::size_t m = 0; m < modes[c].size(); ++m) {
                const HistogramMode& a = modes[c][m];
                const HistogramMode& b = aloneModes[c][m];
                ASSERT_EQ(std::tie(a.peakBin, a.valleyBin, a.peakCount, a.lowerDominantPeak, a.peakDistance, a.valleyCount),
                          std::tie(b.peakBin, b.valleyBin, b.peakCount, b.lowerDominantPeak, b.peakDistance, b.valleyCount))
                    << "mode " << m;
            }
            for (int i = together[c].lbound(0); i <= together[c].ubound(0); ++i)
                for (int j = together[c].lbound(1); j <= together[c].ubound(1); ++j) {
                    const Histogram1D& a = together[c](i, j);
                    const Histogram1D& b = alone[c](i, j);
                    // No shift is needed here, because each channel has its own list and numbering
                    // starts at 1 in both searches.
                    ASSERT_EQ(std::tie(a.firstMode, a.modeEnd, a.bestMode), std::tie(b.firstMode, b.modeEnd, b.bestMode))
                        << i << "," << j;
                }
        }
    }
}

TEST(WatershedFirst, SkipsWhenTheToleranceIsUnchangedAndReportsItsSteps)
{
    OneCell cell({5, 3, 5});
    // Two entries is a size the search would not leave for this cell, which has two modes and
    // would give three with the placeholder.
    cell.modes.assign(2, HistogramMode{});
    EXPECT_FALSE(watershedFirst(false, 1.25f, 1.25f, cell.channel, cell.modes, ProgressSpan()));
    EXPECT_EQ(cell.modes.size(), 2u) << "nothing touched";

    ProgressRecorder r;
    EXPECT_TRUE(watershedFirst(false, 1.25f, 1.1f, cell.channel, cell.modes, ProgressSpan(&r, 0.0f)));
    // The report at 0 comes before the four steps of the search, so the checkpoint text is at
    // index 1, with the fraction 0.25.
    const std::vector<float> expected = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(r.fractions, expected);
    EXPECT_EQ(r.texts[1], "include/classification/Segmentation: 1371:\n(before [Watershed first]): ");
    EXPECT_EQ(r.texts[2], "");
}
