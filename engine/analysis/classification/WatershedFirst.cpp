#include "engine/analysis/classification/WatershedFirst.h"

#include "engine/base/IndexRect.h"
#include "engine/base/RowBands.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace classification {

namespace {

// Rows of cells per work item: enough items to keep every worker busy.
constexpr int kModeBandRows = 16;

// Appends the modes of h in bin order: a valley opens where the count drops more than the
// factor t below the current peak and closes where it rises more than t above the valley.
void appendModes(Histogram1D& h, float t, std::vector<HistogramMode>& modes)
{
    h.firstMode = std::int32_t(modes.size());
    const auto append = [&](int peak, int valley) {
        HistogramMode m;
        m.peakBin = std::int16_t(peak);
        m.peakCount = h.bin(peak);
        if (valley >= 0) {
            m.valleyBin = std::int16_t(valley);
            m.valleyCount = h.bin(valley);
        }
        modes.push_back(m);
    };

    int peak = h.firstBin();
    int valley = -1;
    for (int i = h.firstBin() + 1; i <= h.lastBin(); ++i) {
        if (valley < 0) {
            if (h.bin(i) > h.bin(peak))
                peak = i;
            else if (float(h.bin(i)) * t < float(h.bin(peak)))
                valley = i;
        } else if (h.bin(i) < h.bin(valley)) {
            valley = i;
        } else if (float(h.bin(valley)) * t < float(h.bin(i))) {
            append(peak, valley);
            peak = i;
            valley = -1;
        }
    }
    append(peak, -1);
    h.modeEnd = std::int32_t(modes.size());
}

// For the valley right of mode k: the highest peaks on either side reached without
// crossing a lower valley, their smaller count and their distance.
void measureValley(std::vector<HistogramMode>& modes, int first, int last, int k)
{
    const std::int32_t level = modes[std::size_t(k)].valleyCount;
    int left = k;
    for (int j = k - 1; j >= first && modes[std::size_t(j)].valleyCount >= level; --j)
        if (modes[std::size_t(j)].peakCount > modes[std::size_t(left)].peakCount)
            left = j;

    int right = k + 1;
    const std::int32_t leftPeak = modes[std::size_t(left)].peakCount;
    if (k + 2 <= last && modes[std::size_t(right)].peakCount < leftPeak) {
        for (int j = k + 2;; ++j) {
            if (modes[std::size_t(j)].peakCount > modes[std::size_t(right)].peakCount)
                right = j;
            if (modes[std::size_t(j)].valleyCount < level || j + 1 > last ||
                modes[std::size_t(right)].peakCount >= leftPeak)
                break;
        }
    }
    HistogramMode& m = modes[std::size_t(k)];
    const std::int32_t rightPeak = modes[std::size_t(right)].peakCount;
    m.lowerDominantPeak = leftPeak >= rightPeak ? rightPeak : leftPeak;
    m.peakDistance = modes[std::size_t(right)].peakBin - modes[std::size_t(left)].peakBin;
}

void chooseBestMode(Histogram1D& h, std::vector<HistogramMode>& modes)
{
    const int first = h.firstMode;
    const int last = h.modeEnd - 1;
    if (last == first) {
        h.bestMode = -1;
        return;
    }
    int best = first;
    float bestRatio = 0.0f;
    for (int k = first; k < last; ++k) {
        measureValley(modes, first, last, k);
        const float ratio = valleyDepth(modes[std::size_t(k)]);
        if (k == first || ratio > bestRatio) {
            best = k;
            bestRatio = ratio;
        }
    }
    h.bestMode = best;
}

} // namespace

void findModes(const std::vector<ChannelModeSearch>& channels, float tolerance)
{
    for (const ChannelModeSearch& c : channels) {
        ProgressSpan span = c.span;
        span.set(0.25f, kWatershedFirstCheckpoint);
        span.set(0.5f);
        span.set(0.75f);
        span.set(1.0f);
    }

    // Work item k is band k - firstItem[c] of channel c.
    std::vector<int> firstItem(channels.size() + 1, 0);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const IndexRect cells = domainOf(channels[c].histograms);
        firstItem[c + 1] = firstItem[c] + rowBandCount(cells.lboundRow, cells.uboundRow, kModeBandRows);
    }
    const auto forEachBand = [&](auto doBand) {
        forEachIndexChunk(std::size_t(firstItem.back()), 1, [&](int item, std::size_t, std::size_t) {
            const auto c = std::size_t(std::upper_bound(firstItem.begin(), firstItem.end(), item) - firstItem.begin() - 1);
            blitz::Array<Histogram1D, 2> histograms = channels[c].histograms;
            const IndexRect cells = domainOf(histograms);
            const int band = item - firstItem[c];
            const int firstRow = cells.lboundRow + band * kModeBandRows;
            const int lastRow = std::min(firstRow + kModeBandRows - 1, cells.uboundRow);
            doBand(c, std::size_t(item), [&](auto visit) {
                for (int i = firstRow; i <= lastRow; ++i)
                    for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j)
                        visit(histograms(i, j));
            });
        });
    };

    // The old lists' storage goes first: the new ones are built beside the bands' lists.
    for (const ChannelModeSearch& c : channels)
        std::vector<HistogramMode>(1, kPlaceholderMode).swap(*c.modes);

    // Bands of rows find their modes side by side, each into a list of its own numbered from
    // 0; each channel's lists are then joined in row order behind the placeholder and the
    // histograms' mode indices moved by their band's offset, which gives the row-major
    // numbering.
    std::vector<std::vector<HistogramMode>> bandModes(std::size_t(firstItem.back()));
    forEachBand([&](std::size_t, std::size_t item, auto forEachCell) {
        forEachCell([&](Histogram1D& h) { appendModes(h, tolerance, bandModes[item]); });
    });

    std::vector<std::int32_t> bandOffsets(bandModes.size());
    for (std::size_t c = 0; c < channels.size(); ++c) {
        std::vector<HistogramMode>& modes = *channels[c].modes;
        std::size_t total = 1;
        for (auto b = std::size_t(firstItem[c]); b < std::size_t(firstItem[c + 1]); ++b) {
            bandOffsets[b] = std::int32_t(total);
            total += bandModes[b].size();
        }
        modes.resize(total);
        for (auto b = std::size_t(firstItem[c]); b < std::size_t(firstItem[c + 1]); ++b) {
            std::copy(bandModes[b].begin(), bandModes[b].end(), modes.begin() + bandOffsets[b]);
            std::vector<HistogramMode>().swap(bandModes[b]);
        }
    }

    // The valley counts were taken while each histogram's modes were appended.
    forEachBand([&](std::size_t c, std::size_t item, auto forEachCell) {
        const std::int32_t offset = bandOffsets[item];
        std::vector<HistogramMode>& modes = *channels[c].modes;
        forEachCell([&](Histogram1D& h) {
            h.firstMode += offset;
            h.modeEnd += offset;
            chooseBestMode(h, modes);
        });
    });
}

bool watershedFirst(bool force, float tolerance, float previousTolerance, const blitz::Array<Histogram1D, 2>& channel,
                    std::vector<HistogramMode>& modes, ProgressSpan span)
{
    if (!force && previousTolerance == tolerance)
        return false;
    findModes({ChannelModeSearch{channel, &modes, span}}, tolerance);
    return true;
}

} // namespace classification
