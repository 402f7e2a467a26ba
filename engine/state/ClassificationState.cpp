/*
 * Sets up a session's analysis state and moves pending status changes into the status image. An
 * operation fills the pending array and its changed rectangle; committing records an undo step if
 * a history is given, applies the rule and widens the reported rectangle. Undo and redo go through
 * the history and then discard the pending rectangle.
 */
#include "engine/state/ClassificationState.h"

#include "engine/state/IiUndoModifyStatus.h"

ClassificationState::ClassificationState(const blitz::Array<ImagePixel8, 2>& view, ClassificationState* parentState,
                                         bool ownsAnalysis)
    : parent(parentState), ownAnalysis(ownsAnalysis)
{
    // Unset snapshots match no real parameters, so each stage recomputes on its first run.
    stageParams.fill(kUnsetClassificationParams);
    channelEnabled.fill(true);
    unitHistogram.resize(1);
    unitHistogram = 1;
    imageView.reference(view);
    params = kInitialClassificationParams;

    // The framed pending array: the image grown by one on every side, keeping the image's
    // indices, with its interior shared by the pending-change array. The interior is left
    // as it is: each operation writes the part it commits.
    const IndexRect image = domainOf(imageView);
    // An image with rows 0 to 99 gets framed rows -1 to 100.
    const IndexRect framed = dilateRect(image, IndexRect(0, 0, 1, 1));
    framedPending.resize(blitz::Range(framed.lboundRow, framed.uboundRow),
                         blitz::Range(framed.lboundColumn, framed.uboundColumn));
    pendingArray.reference(viewOf(framedPending, image));
    // Only the one-pixel border is set to 1.
    fillOutsideRect(framedPending, image, 1);
}

void ClassificationState::commitStatusChange(StatusArray& status, UndoHistory* history)
{
    const IndexRect r = pending.changedRect;
    // An empty change adds no undo step and leaves the reported rectangle alone.
    if (r.empty())
        return;
    const StatusArray pendingView = viewOf(pendingArray, r);
    StatusArray statusView = viewOf(status, r);
    const std::uint8_t writeMask = pending.writeMask;
    const auto rule = [writeMask](std::uint8_t s, std::uint8_t p) { return committedStatus(s, p, writeMask); };
    // The step must be recorded before the loop below, while statusView still holds the old
    // statuses.
    if (history != nullptr)
        history->recordStep(std::make_unique<classification::IiUndoModifyStatus>(pendingView, statusView, rule));
    forEachPixelPair(pendingView, statusView, [&](std::uint8_t p, std::uint8_t& s) { s = rule(s, p); });
    mergeReportedRect(r);
}

void ClassificationState::mergeReportedRect(const IndexRect& r)
{
    // The result is one bounding box: rows 0 to 9 merged with rows 20 to 29 report rows 0 to 29,
    // gap included.
    reportedRect = reportedRect ? boundingRect(*reportedRect, r) : r;
}

void ClassificationState::undo()
{
    history.undo(*this);
    // With the rectangle empty, a following commit returns early instead of applying the old
    // pending change to the restored statuses.
    pending.changedRect.resetToEmpty();
}

void ClassificationState::redo()
{
    history.redo(*this);
    pending.changedRect.resetToEmpty();
}
