// Set status: a caller's block of statuses written as one undoable change.
#include <memory>

#include "engine/state/ClassificationState.h"
#include "engine/state/IiUndoModifyStatus.h"

namespace {

// A source byte replaces a status only where both hold something: 0 in the source means
// "no status given", and a pixel without a status stays outside the mask.
std::uint8_t loadedStatus(std::uint8_t s, std::uint8_t source) { return source != 0 && s != 0 ? source : s; }

} // namespace

void ClassificationState::setStatus(StatusArray& status, const StatusArray& source)
{
    const IndexRect r = intersectRect(domainOf(status), domainOf(source));
    if (r.empty())
        return;
    const StatusArray sourceView = viewOf(source, r);
    StatusArray statusView = viewOf(status, r);
    history.recordStep(std::make_unique<classification::IiUndoModifyStatus>(sourceView, statusView, loadedStatus));
    forEachPixelPair(sourceView, statusView, [](std::uint8_t p, std::uint8_t& s) { s = loadedStatus(s, p); });
    mergeReportedRect(r);
    // The previous Select's selection is no longer the latest change.
    pending.changedRect.resetToEmpty();
}
