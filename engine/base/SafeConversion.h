// Float to int conversions for coordinates that may come from anywhere (document geometry,
// scaled rectangles): out-of-range values and NaN are held to a range first, since
// converting them directly is undefined.
#pragma once

#include <cmath>

// trunc(v), with v first held to +-2^29 (NaN becomes -2^29), so that the sum of two
// results still fits in an int.
inline int clampedTrunc(float v)
{
    constexpr float limit = 1 << 29;
    return static_cast<int>(std::fmin(std::fmax(v, -limit), limit));
}
