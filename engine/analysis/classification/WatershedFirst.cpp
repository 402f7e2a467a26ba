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

bool watershedFirst(bool force, float tolerance, float previousTolerance, const blitz::Array<Histogram1D, 2>& channel,
                    std::vector<HistogramMode>& modes, ProgressSpan span)
{
    if (!force && previousTolerance == tolerance)
        return false;

    // The old list's storage goes first: the new one is built beside the bands' lists.
    std::vector<HistogramMode>(1, kPlaceholderMode).swap(modes);
    span.set(0.25f, kWatershedFirstCheckpoint);

    // Bands of rows find their modes side by side, each into a list of its own numbered from
    // 0; the lists are then joined in row order behind the placeholder and the histograms'
    // mode indices moved by their band's offset, which gives the row-major numbering.
    blitz::Array<Histogram1D, 2> histograms = channel;
    const IndexRect cells = domainOf(histograms);
    const auto forEachCell = [&](int firstRow, int lastRow, auto visit) {
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = cells.lboundColumn; j <= cells.uboundColumn; ++j)
                visit(histograms(i, j));
    };
    std::vector<std::vector<HistogramMode>> bandModes(
        std::size_t(rowBandCount(cells.lboundRow, cells.uboundRow, kModeBandRows)));
    forEachRowBand(cells.lboundRow, cells.uboundRow, kModeBandRows, [&](int band, int firstRow, int lastRow) {
        std::vector<HistogramMode>& list = bandModes[std::size_t(band)];
        forEachCell(firstRow, lastRow, [&](Histogram1D& h) { appendModes(h, tolerance, list); });
    });

    std::vector<std::int32_t> bandOffsets(bandModes.size());
    std::size_t total = 1;
    for (std::size_t b = 0; b < bandModes.size(); ++b) {
        bandOffsets[b] = std::int32_t(total);
        total += bandModes[b].size();
    }
    modes.resize(total);
    for (std::size_t b = 0; b < bandModes.size(); ++b) {
        std::copy(bandModes[b].begin(), bandModes[b].end(), modes.begin() + bandOffsets[b]);
        std::vector<HistogramMode>().swap(bandModes[b]);
    }
    span.set(0.5f);
    // The valley counts were taken while each histogram's modes were appended.
    span.set(0.75f);

    forEachRowBand(cells.lboundRow, cells.uboundRow, kModeBandRows, [&](int band, int firstRow, int lastRow) {
        const std::int32_t offset = bandOffsets[std::size_t(band)];
        forEachCell(firstRow, lastRow, [&](Histogram1D& h) {
            h.firstMode += offset;
            h.modeEnd += offset;
            chooseBestMode(h, modes);
        });
    });
    span.set(1.0f);
    return true;
}

} // namespace classification
