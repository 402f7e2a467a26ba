// Auto fill: every unassigned pixel of an area takes the class opposite to a reference class,
// after an optional band of Blend discs along the border between the two.
#include <vector>

#include "engine/base/NeighbourCollector.h"
#include "engine/editing/BlendDisc.h"
#include "engine/state/ClassificationState.h"

namespace {

using WidthArray = blitz::Array<std::uint8_t, 2>;

// A pixel the fill may give the fill class: unassigned and without a flag.
constexpr bool isCandidate(StatusByte s) { return (s & LmStatusUnassigned) != 0 && (s & kFlagBits) == 0; }

// A pixel a Blend disc may take: of a plain class other than Blend, without a flag.
constexpr bool isBlendTarget(StatusByte s)
{
    return (s & (LmStatusUnassigned | LmStatusKeep | LmStatusDelete)) != 0 && (s & kFlagBits) == 0;
}

// Delete for a plain Keep reference, otherwise Keep.
constexpr StatusByte fillClassFor(StatusByte reference)
{
    return (reference & LmStatusKeep) != 0 && (reference & kFlagBits) == 0 ? StatusByte(LmStatusDelete) : StatusByte(LmStatusKeep);
}

class FillBorder {
public:
    FillBorder(const StatusArray& status, const IndexRect& area, StatusByte reference)
        : status_(status), neighbours_(area), reference_(reference)
    {
    }

    // The pixels on both sides of every border between the reference class and the
    // candidates, in reading order. Neighbours outside the area are not looked at.
    std::vector<IndexPoint> pixels()
    {
        std::vector<IndexPoint> border;
        const IndexRect& area = neighbours_.bounds;
        for (std::int32_t row = area.lboundRow; row <= area.uboundRow; ++row)
            for (std::int32_t column = area.lboundColumn; column <= area.uboundColumn; ++column) {
                const StatusByte s = status_(row, column);
                if ((isReference(s) && anyNeighbour({row, column}, isCandidate)) ||
                    (isCandidate(s) && anyNeighbour({row, column}, [this](StatusByte n) { return isReference(n); })))
                    border.push_back({row, column});
            }
        return border;
    }

private:
    // A pixel of the reference class carrying no flag that the reference lacks.
    bool isReference(StatusByte s) const
    {
        return (s & reference_ & kClassBits) != 0 && (s & ~reference_ & kFlagBits) == 0;
    }

    template <typename Test>
    bool anyNeighbour(const IndexPoint& p, Test test)
    {
        neighbours_.collectEdgeNeighbours(p);
        for (const IndexPoint& n : neighbours_.points)
            if (test(status_(n.row, n.column)))
                return true;
        return false;
    }

    const StatusArray& status_;
    NeighbourCollector neighbours_;
    StatusByte reference_;
};

bool anyFlagged(const StatusArray& status, const IndexRect& box)
{
    for (std::int32_t row = box.lboundRow; row <= box.uboundRow; ++row)
        for (std::int32_t column = box.lboundColumn; column <= box.uboundColumn; ++column)
            if ((status(row, column) & kFlagBits) != 0)
                return true;
    return false;
}

// One disc per border pixel, scaled by `blendWidth`. A flag anywhere in the disc's box grown
// by one keeps the whole disc away, so that a flagged pixel keeps a plain neighbourhood.
void layBlendBand(const StatusArray& status, StatusArray& pending, const WidthArray& widths,
                  const std::vector<IndexPoint>& border, float blendWidth, const IndexRect& area)
{
    for (const IndexPoint& p : border) {
        const BlendDisc disc(p, widths(p.row, p.column), blendWidth, area);
        const std::int32_t d = disc.reach + 1;
        const IndexRect box = intersectRect(IndexRect(p.row - d, p.column - d, p.row + d, p.column + d), area);
        if (box.empty() || anyFlagged(status, box))
            continue;
        for (std::int32_t row = box.lboundRow; row <= box.uboundRow; ++row)
            for (std::int32_t column = box.lboundColumn; column <= box.uboundColumn; ++column)
                if (isBlendTarget(status(row, column)) && disc.covers(row, column))
                    pending(row, column) = LmStatusBlend;
    }
}

} // namespace

void ClassificationState::autoFill(StatusArray& status, const std::optional<IndexRect>& rect, StatusByte reference,
                                   float blendWidth, UndoHistory& undoHistory, ProgressSpan span)
{
    if ((reference & (LmStatusKeep | LmStatusDelete)) == 0)
        return;
    IndexRect area = domainOf(status);
    if (rect)
        area = intersectRect(area, *rect);
    if (area.empty())
        return;

    const StatusByte fillClass = fillClassFor(reference);
    // Bare class values are staged; the class-only write mask keeps every pixel's own flags.
    pending.newStatus = fillClass;
    pending.changeType = 0;
    pending.writeMask = kClassBits;
    pending.allowedSet = LmStatusUnassigned | LmStatusKeep | LmStatusDelete;
    pending.testMask = kClassBits | kFlagBits;
    StatusArray staged = viewOf(pendingArray, area);
    staged = 0;
    pending.changedRect = area;

    // The band needs the analysis's edge widths over the whole area; a session without
    // them is filled without a band.
    if (blendWidth != 0.0f && intersectRect(domainOf(widthView), area) == area) {
        const std::vector<IndexPoint> border = FillBorder(status, area, reference).pixels();
        layBlendBand(status, pendingArray, widthView, border, blendWidth, area);
    }

    for (std::int32_t row = area.lboundRow; row <= area.uboundRow; ++row)
        for (std::int32_t column = area.lboundColumn; column <= area.uboundColumn; ++column)
            if (isCandidate(status(row, column)) && pendingArray(row, column) == 0)
                pendingArray(row, column) = fillClass;

    span.set(0.8f);
    commitStatusChange(status, &undoHistory);
    span.set(1.0f);
}
