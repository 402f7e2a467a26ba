// The global colour classification of an analysis: how often each six-byte feature value of
// the analysis image occurs, at seven resolutions (level k halves every byte k times), and the
// split of every level into colour classes by flooding its histogram from the peaks.
//
// Lifecycle: the channel filtering stage installs each new analysis image with `resetLevels`;
// `run` then builds and classifies the levels once; `partition` reads any level as often as
// asked. The engine state of a session holds one from its first analysis on.
#pragma once

#include <blitz/array.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/analysis/classification/LevelTable.h"
#include "engine/base/PageArray.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"

class ClassificationState;

namespace classification {

class BinNeighbours;

inline constexpr int kColourLevels = 7;

class GlobalClassification {
public:
    GlobalClassification();
    GlobalClassification(const GlobalClassification&) = delete;
    GlobalClassification& operator=(const GlobalClassification&) = delete;

    // Makes `featureImage` (shared, not copied) the image the levels are built from and forgets
    // the levels of the previous one: empty tables, every class count -1, labels restarting at 0.
    void resetLevels(const blitz::Array<AnalysisPixel, 2>& featureImage);

    // Builds the seven levels from the feature image and classifies each on a worker thread,
    // unless every level is classified already. Reports the building through `span` from its
    // current fraction up to 0.2, the coarser levels' from worker threads (may throw
    // LmExCancel; the class counts then stay -1). A failed worker makes it throw
    // kWorkerFailureText, a cancelled one LmExCancel.
    void run(ProgressSpan span);

    // Writes into `classLabels`, at each pixel of the feature image, the class of the pixel's
    // feature value at `level` (0..6), and returns the level's class count. Reports through
    // `span`. Throws std::out_of_range for a level outside 0..6, std::logic_error when the
    // level is not classified, std::invalid_argument when `classLabels` does not cover the
    // feature image.
    std::int32_t partition(const blitz::Array<std::int32_t, 2>& classLabels, int level, ProgressSpan span) const;

    // The number of classes of a level; -1 while it is not classified.
    std::int32_t classCount(int level) const { return classCounts_.at(static_cast<std::size_t>(level)); }
    const LevelTable& level(int level) const { return levels_.at(static_cast<std::size_t>(level)); }

private:
    void clearLevels();
    void histogram(LevelTable& table, ProgressSpan span);
    static void histogramSubsample(const LevelTable& finer, LevelTable& coarser, PageArray<std::int32_t>& coarserBins,
                                   ProgressSpan span);
    void floodFrom(int level, ProgressSpan& span, float& end, std::array<std::int32_t, kColourLevels>& counts);
    std::int32_t floodLevel(int level, const BinNeighbours& neighbours);

    blitz::Array<AnalysisPixel, 2> featureImage_;
    std::array<LevelTable, kColourLevels> levels_;
    std::array<std::int32_t, kColourLevels> classCounts_;
    std::array<LevelLabels, kColourLevels> labelSources_;
    // What the partition reads instead of looking every pixel up: the level-0 bin of each pixel
    // of the feature image (rows outer), and for each level but the last the bin of the next
    // level that each of its bins halves into.
    PageArray<std::int32_t> pixelBins_;
    std::array<PageArray<std::int32_t>, kColourLevels - 1> coarserBins_;
};

// The state's colour levels, made the first time they are asked for. Throws std::bad_alloc.
GlobalClassification& colourLevelsOf(ClassificationState& state);

} // namespace classification
