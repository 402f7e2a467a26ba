// The engine state of one session or sub-session: analysis parameters and products, the
// pending change through which every editing operation reaches its commit, the undo
// history, the changed rectangle reported to the caller, and the parameters of outline
// tracing and mask generation.
//
// The status array is not part of the state: it is the caller's status image, viewed by
// the entry points and passed to each operation. Everything here is used by the engine
// thread only, one operation at a time, except the work-sharing fields of the analysis,
// which its stages share with their worker threads under their own mutexes.
//
// Arrays are Blitz++ arrays indexed (row, column) in image coordinates, for a sub-session
// too; views share their source's storage by reference counting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <blitz/array.h>

#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/state/AnalysisWork.h"
#include "engine/state/ClassificationParams.h"
#include "engine/state/PendingChange.h"
#include "engine/state/SelectionRule.h"
#include "engine/state/UndoHistory.h"

namespace classification {
// Owned by the segmentation stage, which defines them.
struct CellHistogramGrid; // the cell histograms of the analysis rectangle, six channels per cell
struct ModeLists;         // per channel, the histogram modes of every cell
// Owned by the colour classification, which makes it with the state's first analysis image.
class GlobalClassification;
} // namespace classification

class ClassificationState;

// Recomputes `owner`'s partition labels and count at the level its partitionLevel holds.
// Throws LmExCancel from a report and std::bad_alloc; the labels may then be partly
// rewritten. The session hands Select the colour partition; tests hand it a stand-in.
using PartitionFunction = std::function<void(ClassificationState& owner, ProgressSpan span)>;

class ClassificationState {
public:
    static constexpr std::int32_t kUndoCapacity = 200;
    static constexpr int kStageCount = 7;

    // `imageView` is the session's view of the caller's image, indexed in image
    // coordinates; the state keeps a reference and never copies the pixels. `parent` is
    // the parent session's state for a sub-session (not owned), else null.
    ClassificationState(const blitz::Array<ImagePixel8, 2>& imageView, ClassificationState* parent,
                        bool ownAnalysis);
    ClassificationState(const ClassificationState&) = delete;
    ClassificationState& operator=(const ClassificationState&) = delete;

    // Applies the pending change within its rectangle to `status` (indexed like the
    // pending-change array and covering the rectangle): where the pending value is
    // non-zero the bits of the write mask are taken from it. Records one undo step on
    // `history` first, when one is given, so a failure to record leaves the statuses
    // unchanged. Grows the reported rectangle. An empty pending rectangle does nothing.
    void commitStatusChange(StatusArray& status, UndoHistory* history);
    // Adds a rectangle to the changed rectangle reported to the caller.
    void mergeReportedRect(const IndexRect& r);
    // Undo and redo on the session's own history; both leave the pending rectangle empty.
    void undo();
    void redo();

    // ---- Editing operations (defined with the other editing code) ----
    // Selects the pixels of `type` (SelectType) under the protect rule of `rule`, stages
    // their new statuses in the pending change and commits them, as a rule with one undo
    // step. `mask` (null for the whole rectangle) covers `rect`; `level` (0 to 7) is the
    // partition level plus one that the label types follow. The analysis owner is
    // re-partitioned with `partition` first when its level differs. Throws LmExCancel and
    // std::bad_alloc.
    void select(const IndexRect& rect, const StatusArray* mask, StatusArray& status, int type,
                const SelectionRule& rule, int level, const PartitionFunction& partition, ProgressSpan span);
    // Writes every non-zero byte of `source` over a non-zero status of `status` (flags
    // included, no protect rule) as one undo step, also when nothing changes. Throws
    // std::bad_alloc before any status changes.
    void setStatus(StatusArray& status, const StatusArray& source);
    // A sub-session without an analysis of its own takes over its analysed parent's
    // analysis over its rectangle, as windows sharing the parent's storage.
    void syncFromParent();
    // The state whose analysis the editing operations follow: the parent's for a
    // sub-session that borrows it, else this one.
    ClassificationState& analysisOwner() { return parent != nullptr && !ownAnalysis ? *parent : *this; }

    // ---- Automatic editing ----
    // Gives every unassigned, unflagged pixel of `status` (within `rect` when given) the class
    // opposite to `reference` (Keep or Delete). With a non-zero `blendWidth` and edge widths
    // over the area, a band of Blend discs is laid first along the border between the
    // reference class and the unassigned pixels. Commits with one undo step on `history`.
    // Throws LmExCancel and std::bad_alloc.
    void autoFill(StatusArray& status, const std::optional<IndexRect>& rect, StatusByte reference,
                  float blendWidth, UndoHistory& history, ProgressSpan span);
    // Closes the gaps narrower than a square of `strength` that the staged selection of the
    // last Select encloses, giving them its new status where the protect rule allows (with
    // `extraAllowed` added to the allowed classes), and commits with one undo step.
    // Throws LmExCancel and std::bad_alloc.
    void despeckleSelection(StatusArray& status, StatusByte extraAllowed, std::int32_t strength, ProgressSpan span);
    // Builds the Blend band where the selection the last Select staged and committed meets
    // the opposite class: both are flooded over the analysis's edge levels within 32 pixels of
    // the staged rectangle, and discs of `widthFactor` x the local edge width are laid along
    // the line where the floods meet. After a Select that followed labels, the holes the
    // selection encloses take its new status too. Commits with one undo step on the session's
    // history. Throws LmExCancel and std::bad_alloc.
    void autoComplex(StatusArray& status, float widthFactor, ProgressSpan span);

    // ---- Analysis parameters ----
    ClassificationParams params = kUnsetClassificationParams; // in force
    // The parameters each product was last computed with: one per analysis channel (0 to
    // 5), then one for the final segmentation passes.
    std::array<ClassificationParams, kStageCount> stageParams;
    std::array<bool, kAnalysisChannels> channelEnabled;

    // ---- Analysis products ----
    blitz::Array<AnalysisPixel, 2> analysisImage;
    IndexRect analysisRect = IndexRect(0, 0, 0, 0); // index domain of analysisImage
    std::shared_ptr<classification::CellHistogramGrid> cellGrid;
    std::shared_ptr<classification::ModeLists> modeLists;
    // Gradient records over analysisRect grown by two on every side, the view of them over
    // analysisRect, and their edge-width bytes over analysisRect.
    blitz::Array<GradientRecord, 2> gradientImage;
    blitz::Array<GradientRecord, 2> gradientView;
    blitz::Array<std::uint8_t, 2> widthView;
    float gradientScale = 1.0f; // written by the gradient pass before anything reads it
    // Segment labels over analysisRect grown by two, and the view over analysisRect (-1 =
    // no segment); segmentCount counts the labels, -1 when there is no segmentation.
    blitz::Array<std::int32_t, 2> segmentLabels;
    blitz::Array<std::int32_t, 2> segmentLabelView;
    std::int32_t segmentCount = -1;
    blitz::Array<std::int32_t, 1> unitHistogram; // the one-bin histogram holding 1
    // Colour classes of the partition over the image grown by two, and the view over the
    // image; classCount classes at level partitionLevel (-1: none chosen yet).
    blitz::Array<std::int32_t, 2> classLabels;
    blitz::Array<std::int32_t, 2> classLabelView;
    std::int32_t classCount = 0;
    std::int32_t partitionLevel = -1;
    // Held by partitionLevel while the labels are partly rewritten by an interrupted
    // partition: it matches no level, so the next request partitions again.
    static constexpr std::int32_t kPartitionInterrupted = -2;

    // ---- Analysis work sharing ----
    GradientWork gradientWork;

    // ---- Editing ----
    PendingChange pending;
    ClassificationState* parent;

    // The colour levels of the analysis image; none before the first analysis.
    std::shared_ptr<classification::GlobalClassification> globalClassification;

    blitz::Array<ImagePixel8, 2> imageView; // the session's pixels, never owned

    // ---- Channel filtering ----
    blitz::Array<ImagePixel8, 2> filterSource; // refers to imageView while a run holds it
    std::int32_t filterSourceReady = 0;        // 1 while filterSource is held
    std::int32_t filterStage = 0;              // 2 while analysisImage is current
    std::int32_t texture = 1;                  // disc size of the rank filters
    float tPercent = 0.16f;                    // low rank fraction of the rank filters
    std::int32_t maxBits = 8;                  // bits kept per channel before filtering

    // ---- Pending-change arrays and history ----
    // The pending-change array over the image (0 = no change, else the new status), and
    // the same storage with a frame of one element holding 1 on every side, so that fills
    // testing it never leave the image.
    StatusArray pendingArray;
    StatusArray framedPending;
    UndoHistory history{kUndoCapacity};
    std::optional<IndexRect> reportedRect; // none until a change since the last publication

    bool ownAnalysis;

    // ---- Outline tracing ----
    std::int32_t vMdPt = 0;   // smoothing method, set before each tracing
    float vSmplf = 1.0f;      // simplification tolerance
    float vSmth = 1.0f;       // corner radius

    // ---- Mask generation ----
    float opaqueThreshold = 1.0f; // output pixels are written where alpha reaches this fraction
};
