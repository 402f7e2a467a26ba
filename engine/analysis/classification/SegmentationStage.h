// The segmentation stage of an analysis: cell histograms, their modes, the gradient image, the
// edge width map and the segment labels, each pass redone only when its inputs changed.
#pragma once

#include "engine/analysis/classification/CellHistogramGrid.h"
#include "engine/analysis/classification/WatershedFirst.h"
#include "engine/base/Progress.h"

#include <array>
#include <vector>

class ClassificationState;

namespace classification {

// Per analysis channel, the modes of every cell histogram of that channel: the placeholder
// mode first, then each histogram's modes (its firstMode .. modeEnd).
struct ModeLists {
    std::array<std::vector<HistogramMode>, kAnalysisChannels> channels;
};

// The cell histogram pass: fits the state's cell grid to the cells of the analysis rectangle
// (kept when its bounds are right, rebased with its contents when only its position differs,
// new and empty otherwise), then rebuilds on one worker thread each channel whose histogram
// parameters differ from that channel's snapshot. Reports the share of channels taken through
// `span`. Returns whether any channel was rebuilt. Throws LmExCancel from a report and
// kWorkerFailureText when a channel failed.
bool updateHistograms(ClassificationState& state, ProgressSpan span);

// Where each pass's part of the segmentation's span ends, in proportion to the time it takes.
inline constexpr float kCellHistogramsEnd = 0.34f;
inline constexpr float kModeSearchesEnd = 0.38f;
inline constexpr float kGradientEnd = 0.68f;
inline constexpr float kEdgeWidthsEnd = 0.74f;

// Runs the five segmentation passes in order, each forced once an earlier one recomputed:
// cell histograms, the six channels' mode searches, the gradient, the edge width map and the
// segment labels (the rest of the span), each reporting over its part. Afterwards every
// snapshot equals the parameters in force. When a pass throws, every snapshot is invalidated
// before the exception goes on, so the next analysis recomputes everything. With no channel
// enabled it only reports the span's end.
void segment(ClassificationState& state, ProgressSpan span);

} // namespace classification
