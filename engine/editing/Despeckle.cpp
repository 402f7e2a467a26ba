// Despeckle: closes the small gaps that a staged selection encloses. The selection is
// dilated by a square; what the dilation added and no path of unselected pixels joins to the
// outside of the selection's rectangle is an enclosed gap, and takes the new status.
#include <algorithm>
#include <vector>

#include "engine/base/ConvolveLine.h"
#include "engine/base/NeighbourCollector.h"
#include "engine/state/ClassificationState.h"

namespace {

using Grid = blitz::Array<std::int32_t, 2>;

// The 4-neighbours in the order the seed scan and the opening try them.
constexpr IndexPoint kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Every cell of `grid` over `lines` becomes 1 when one of the `window` cells that follow it
// along dimension 0 (itself included) is non-zero. The running OR combines trailing windows,
// so it runs on a view whose dimension 0 is reversed, where they lead.
void dilateForward(const Grid& grid, const IndexRect& lines, int window)
{
    Grid view = viewOf(grid, lines);
    view.reverseSelf(0);
    convolveLineFast(view, view, window, LogicalOrLineOp{}, ProgressSpan());
}

// The closing grid over the selection's rectangle with one cell more before and `strength`
// more after on both axes: 1 where the square of `strength` + 1 cells at the pixel holds a
// selected pixel, 0 on the frame around the rectangle.
class ClosingGrid {
public:
    ClosingGrid(const StatusArray& pending, const IndexRect& rect, StatusByte newStatus, StatusByte writeMask,
                std::int32_t strength)
        : pending_(pending), rect_(rect), newStatus_(newStatus), writeMask_(writeMask)
    {
        const IndexRect all(rect.lboundRow - 1, rect.lboundColumn - 1, rect.uboundRow + strength,
                            rect.uboundColumn + strength);
        grid_.resize(blitz::Range(all.lboundRow, all.uboundRow), blitz::Range(all.lboundColumn, all.uboundColumn));
        grid_ = 0;
        const std::int32_t h = strength / 2;
        for (std::int32_t row = rect.lboundRow; row <= rect.uboundRow; ++row)
            for (std::int32_t column = rect.lboundColumn; column <= rect.uboundColumn; ++column)
                if (selected(row, column))
                    grid_(row + h, column + h) = 1;
    }

    void dilate(std::int32_t strength)
    {
        const IndexRect& r = rect_;
        // Along the rows first, transposed so that a row is a line.
        const IndexRect rows(r.lboundColumn, r.lboundRow, r.uboundColumn + strength, r.uboundRow + strength);
        dilateForward(grid_.transpose(1, 0), rows, strength + 1);
        dilateForward(grid_, IndexRect(r.lboundRow, r.lboundColumn, r.uboundRow + strength, r.uboundColumn),
                      strength + 1);
        // The outside of the rectangle counts as open.
        const IndexRect all = domainOf(grid_);
        grid_(blitz::Range(all.lboundRow, all.uboundRow), r.lboundColumn - 1) = 0;
        grid_(blitz::Range(all.lboundRow, all.uboundRow), r.uboundColumn + 1) = 0;
        grid_(r.lboundRow - 1, blitz::Range(all.lboundColumn, all.uboundColumn)) = 0;
        grid_(r.uboundRow + 1, blitz::Range(all.lboundColumn, all.uboundColumn)) = 0;
    }

    // Clears the dilated unselected cells that a path of such cells joins to the frame.
    void openOutsideGaps(ProgressSpan seedSpan, ProgressSpan openSpan)
    {
        std::vector<IndexPoint> stack;
        const IndexRect& r = rect_;
        const float rowCount = float(r.rows());
        for (std::int32_t row = r.lboundRow; row <= r.uboundRow; ++row) {
            for (std::int32_t column = r.lboundColumn; column <= r.uboundColumn; ++column)
                if (dilatedGap(row, column) && anyNeighbourOpen(row, column))
                    stack.push_back({row, column});
            if ((row & 255) == 0)
                seedSpan.set(r.rows() == 1 ? 0.0f : float(row - r.lboundRow + 1) / rowCount);
        }

        std::size_t longest = stack.size();
        float reported = 0.0f;
        while (!stack.empty()) {
            const IndexPoint p = stack.back();
            stack.pop_back();
            grid_(p.row, p.column) = 0;
            for (const IndexPoint& step : kSteps)
                if (dilatedGap(p.row + step.row, p.column + step.column))
                    stack.push_back({p.row + step.row, p.column + step.column});
            if ((stack.size() & 255) == 0) {
                longest = std::max(longest, stack.size());
                reported = std::max(reported, 1.0f - float(stack.size()) / float(longest));
                openSpan.set(reported);
            }
        }
    }

    bool closed(std::int32_t row, std::int32_t column) const { return grid_(row, column) != 0; }

private:
    bool selected(std::int32_t row, std::int32_t column) const
    {
        return statusAllows(pending_(row, column), newStatus_, writeMask_);
    }
    // A cell the dilation set over an unselected pixel. Frame cells are 0, so the pending
    // value is read only inside the rectangle.
    bool dilatedGap(std::int32_t row, std::int32_t column) const
    {
        return grid_(row, column) != 0 && !selected(row, column);
    }
    bool anyNeighbourOpen(std::int32_t row, std::int32_t column) const
    {
        for (const IndexPoint& step : kSteps)
            if (grid_(row + step.row, column + step.column) == 0)
                return true;
        return false;
    }

    const StatusArray& pending_;
    IndexRect rect_;
    StatusByte newStatus_;
    StatusByte writeMask_;
    Grid grid_;
};

} // namespace

void ClassificationState::despeckleSelection(StatusArray& status, StatusByte extraAllowed, std::int32_t strength,
                                             ProgressSpan span)
{
    const IndexRect rect = pending.changedRect;
    if (rect.empty()) {
        span.set(1.0f);
        return;
    }
    if (strength <= 0)
        return;

    const StatusByte newStatus = pending.newStatus;
    const StatusByte writeMask = pending.writeMask;
    ClosingGrid grid(pendingArray, rect, newStatus, writeMask, strength);
    span.set(0.1f);
    grid.dilate(strength);
    ProgressSpan seedSpan = span.sub(0.3f);
    ProgressSpan openSpan = span.sub(0.5f);
    grid.openOutsideGaps(seedSpan, openSpan);
    span.set(0.6f);

    const StatusByte allowed = newStatus | extraAllowed;
    const StatusByte closedValue = newStatus & writeMask;
    for (std::int32_t row = rect.lboundRow; row <= rect.uboundRow; ++row)
        for (std::int32_t column = rect.lboundColumn; column <= rect.uboundColumn; ++column)
            if (grid.closed(row, column) && statusAllows(status(row, column), allowed, pending.testMask)) {
                std::uint8_t& p = pendingArray(row, column);
                p = StatusByte((p & ~writeMask) | closedValue);
            }

    commitStatusChange(status, &history);
    span.set(1.0f);
}
