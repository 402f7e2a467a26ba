// Status bytes of mask pixels and the protect rule that decides whether an operation may
// change a pixel.
#pragma once

#include <cstdint>

#include "engine/api/LmEngine.h"

using StatusByte = std::uint8_t;

inline constexpr StatusByte kClassBits = 0x0f;
inline constexpr StatusByte kFlagBits = LmForcedEdge | LmProtected;
inline constexpr StatusByte kWorkMarks = LmWorkMarkA | LmWorkMarkB;

// True when a pixel of status `status` may change under the allowed set `allowed`, looking
// only at the bits of `test`. The working marks never take part.
constexpr bool statusAllows(StatusByte status, StatusByte allowed, StatusByte test)
{
    if ((test & kClassBits) != 0 && (status & allowed & test & kClassBits) == 0)
        return false;
    if ((status & test & LmForcedEdge) != 0 && (allowed & test & LmForcedEdge) == 0)
        return false;
    if ((status & test & LmProtected) != 0 && (allowed & test & LmProtected) == 0)
        return false;
    return true;
}
