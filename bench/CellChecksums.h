// Checksums of the cell histograms and their modes, so that a benchmark run proves an
// optimisation left every output bit for bit as it was.
#pragma once

#include "bench/Checksum.h"
#include "engine/analysis/classification/CellHistogramGrid.h"
#include "engine/analysis/classification/WatershedFirst.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

// Range, bin width and counts of every histogram of one channel, in row order.
inline void addHistograms(Checksum& sum, const blitz::Array<classification::Histogram1D, 2>& channel)
{
    for (int i = channel.lbound(0); i <= channel.ubound(0); ++i)
        for (int j = channel.lbound(1); j <= channel.ubound(1); ++j) {
            const classification::Histogram1D& h = channel(i, j);
            sum.add(h.low), sum.add(h.high), sum.add(h.shift);
            for (int k = 0; k < h.binCount(); ++k)
                sum.add(h.binData[k]);
        }
}

// Every mode of the list, and every histogram's mode fields.
inline void addModes(Checksum& sum, const blitz::Array<classification::Histogram1D, 2>& channel,
                     const std::vector<classification::HistogramMode>& modes)
{
    for (const classification::HistogramMode& m : modes) {
        sum.add(m.peakBin), sum.add(m.valleyBin), sum.add(m.peakCount);
        sum.add(m.lowerDominantPeak), sum.add(m.peakDistance), sum.add(m.valleyCount);
    }
    for (int i = channel.lbound(0); i <= channel.ubound(0); ++i)
        for (int j = channel.lbound(1); j <= channel.ubound(1); ++j) {
            const classification::Histogram1D& h = channel(i, j);
            sum.add(h.firstMode), sum.add(h.modeEnd), sum.add(h.bestMode);
        }
}
