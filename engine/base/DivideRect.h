// Scaling an index rectangle down by an integer divisor.
#pragma once

#include <cstdint>

#include "engine/base/IndexRect.h"

// Each bound of `r` divided by `divisor` (at least 1), truncated toward zero like the
// processor's signed divide, negative bounds included.
constexpr IndexRect divideRect(const IndexRect& r, std::int32_t divisor)
{
    return IndexRect(r.lboundRow / divisor, r.lboundColumn / divisor, r.uboundRow / divisor,
                     r.uboundColumn / divisor);
}
