#include "engine/blending/AutoFillRegions.h"

#include <optional>

#include "engine/blending/StatusFormulas.h"
#include "engine/state/ClassificationState.h"

namespace {

// The class to fill from: Keep when only Keep is there (Delete is then filled in), Delete
// when only Delete is there; none when both or neither are, or nothing is Unassigned.
std::optional<StatusByte> oneSidedReference(const StatusArray& area)
{
    const bool keep = anyStatusInRect(area, LmStatusKeep);
    const bool remove = anyStatusInRect(area, LmStatusDelete);
    if (keep == remove || !anyStatusInRect(area, LmStatusUnassigned))
        return std::nullopt;
    return keep ? LmStatusKeep : LmStatusDelete;
}

bool holdsBothClasses(const StatusArray& area)
{
    return anyStatusInRect(area, LmStatusKeep) && anyStatusInRect(area, LmStatusDelete);
}

} // namespace

AutoFillResult autoFillRegions(ClassificationState& state, const IndexRect& roi, StatusArray& status,
                               const IndexRect& band, float blendWidth, UndoHistory& history, ProgressSpan span)
{
    AutoFillResult result{domainOf(status)};
    StatusArray region = viewOf(status, roi);
    const auto fill = [&](StatusArray& area, StatusByte reference) {
        history.beginGroup();
        state.autoFill(area, std::nullopt, reference, blendWidth, history, span.sub(0.2f));
    };

    if (roi != result.rect) {
        if (holdsBothClasses(region)) {
            result.rect = band;
        } else if (const auto reference = oneSidedReference(region)) {
            fill(region, *reference);
            if (holdsBothClasses(region))
                result.rect = band;
        }
    }
    // A region that holds both classes leaves the whole array holding both: nothing to fill.
    if (const auto reference = oneSidedReference(status)) {
        fill(status, *reference);
        if (holdsBothClasses(region))
            result.rect = band;
    }
    result.hasKeep = anyStatusInRect(status, LmStatusKeep);
    result.hasDelete = anyStatusInRect(status, LmStatusDelete);
    return result;
}
