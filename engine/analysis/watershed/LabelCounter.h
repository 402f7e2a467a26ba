// The label source of the histogram and gradient floods.
#pragma once

#include <cstdint>

// The highest label a flood hands out; regions past it share it.
inline constexpr std::int32_t kLabelLimit = 2147483646;

// Hands out 0, 1, 2, ... up to `limit`; once `next` has passed the limit every further label is
// the limit itself, so `next` never overflows and always tells how many labels exist.
struct LabelCounter {
    std::int32_t limit = kLabelLimit;
    std::int32_t next = 0;

    std::int32_t take() { return next <= limit ? next++ : limit; }
};
