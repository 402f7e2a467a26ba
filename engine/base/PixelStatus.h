// Status bytes of mask pixels and the protect rule that decides whether an operation may
// change a pixel.
#pragma once

#include <cstdint>

#include "engine/base/LmStatusBits.h"

using StatusByte = std::uint8_t;

inline constexpr StatusByte kClassBits = 0x0f;
inline constexpr StatusByte kFlagBits = LmStatusForcedEdge | LmStatusProtected;
inline constexpr StatusByte kWorkMarks = LmStatusWorkMarkA | LmStatusWorkMarkB;

// True when a pixel of status `status` may change under the allowed set `allowed`, looking
// only at the bits of `test`. The working marks never take part.
constexpr bool statusAllows(StatusByte status, StatusByte allowed, StatusByte test)
{
    if ((test & kClassBits) != 0 && (status & allowed & test & kClassBits) == 0)
        return false;
    if ((status & test & LmStatusForcedEdge) != 0 && (allowed & test & LmStatusForcedEdge) == 0)
        return false;
    if ((status & test & LmStatusProtected) != 0 && (allowed & test & LmStatusProtected) == 0)
        return false;
    return true;
}
