/*
 * Replays a recorded status change by walking its runs across the view in row-major order and
 * XORing each mask into the bytes, so one routine serves both directions. A mask yields the right
 * status only on the bytes it was recorded against, so steps must be replayed in history order.
 */
#include "engine/state/IiUndoModifyStatus.h"

#include <algorithm>

#include "engine/state/ClassificationState.h"

namespace classification {

void IiUndoModifyStatus::RunWriter::flush()
{
    while (length_ != 0) {
        // A run of 0x1000000 equal masks becomes two words, of lengths 0xffffff and 1.
        const std::uint64_t part = std::min<std::uint64_t>(length_, kMaxRunLength);
        runs_.push_back(XorRun(part << 8) | mask_);
        length_ -= part;
    }
}

void IiUndoModifyStatus::undo(ClassificationState& state)
{
    const int columns = statusView_.extent(1);
    const auto step = statusView_.stride(1);
    std::int64_t row = 0;
    std::int64_t column = 0;
    for (const XorRun run : runs_) {
        std::int64_t length = run >> 8;
        const std::uint8_t mask = run & 0xff;
        if (mask == 0) {
            // Unchanged pixels are skipped by arithmetic: with 10 columns, 25 pixels from column 3
            // give 28, two rows down at column 8.
            column += length;
            row += column / columns;
            column %= columns;
            continue;
        }
        while (length > 0) {
            // Cut at the row end, since stepping by the column stride is valid only within one row
            // of the view.
            const std::int64_t part = std::min<std::int64_t>(length, columns - column);
            std::uint8_t* s = &statusView_(statusView_.lbound(0) + int(row), statusView_.lbound(1) + int(column));
            for (std::int64_t c = 0; c < part; ++c, s += step)
                *s ^= mask;
            length -= part;
            column += part;
            if (column == columns) {
                column = 0;
                ++row;
            }
        }
    }
    state.mergeReportedRect(rect_);
}

void IiUndoModifyStatus::redo(ClassificationState& state)
{
    // XOR is its own inverse.
    undo(state);
}

} // namespace classification
