// The change an editing operation has staged for its commit.
#pragma once

#include <cstdint>

#include "engine/base/IndexRect.h"
#include "engine/base/PixelStatus.h"

struct PendingChange {
    StatusByte newStatus = 0;  // the status the operation writes
    IndexRect changedRect;     // bounds of the pixels given a non-zero pending value
    std::int32_t changeType = 0; // how Select built the change (0 to 3)
    StatusByte writeMask = 0;  // bits of a changed pixel that take the new value
    StatusByte allowedSet = 0; // statuses the operation may overwrite
    StatusByte testMask = 0;   // bits of the current status the protect rule looks at

    // Grows changedRect over a pixel given a non-zero pending value; an empty rectangle
    // (in either empty form) becomes that single pixel.
    void addPixel(std::int32_t row, std::int32_t column)
    {
        if (changedRect.empty()) {
            changedRect = IndexRect(row, column, row, column);
            return;
        }
        if (row < changedRect.lboundRow)
            changedRect.lboundRow = row;
        if (row > changedRect.uboundRow)
            changedRect.uboundRow = row;
        if (column < changedRect.lboundColumn)
            changedRect.lboundColumn = column;
        if (column > changedRect.uboundColumn)
            changedRect.uboundColumn = column;
    }
};
