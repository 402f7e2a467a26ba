#include "engine/analysis/classification/WatershedFirst.h"

#include <cstddef>
#include <limits>

namespace classification {

namespace {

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

float valleyRatio(const HistogramMode& m)
{
    return m.valleyCount == 0 ? std::numeric_limits<float>::infinity()
                              : float(m.lowerDominantPeak) / float(m.valleyCount);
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
        const float ratio = valleyRatio(modes[std::size_t(k)]);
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

    modes.clear();
    modes.reserve(std::size_t(channel.numElements()) + 1);
    modes.push_back(kPlaceholderMode);
    span.set(0.25f, kWatershedFirstCheckpoint);

    blitz::Array<Histogram1D, 2> histograms = channel;
    const auto forEachCell = [&](auto visit) {
        for (int i = histograms.lbound(0); i <= histograms.ubound(0); ++i)
            for (int j = histograms.lbound(1); j <= histograms.ubound(1); ++j)
                visit(histograms(i, j));
    };
    forEachCell([&](Histogram1D& h) { appendModes(h, tolerance, modes); });
    // Most cells have a single mode; give back what the growth of the list over-allocated.
    if (modes.capacity() > modes.size() + modes.size() / 4)
        modes.shrink_to_fit();
    span.set(0.5f);
    // The valley counts were taken while each histogram's modes were appended.
    span.set(0.75f);

    forEachCell([&](Histogram1D& h) { chooseBestMode(h, modes); });
    span.set(1.0f);
    return true;
}

} // namespace classification
