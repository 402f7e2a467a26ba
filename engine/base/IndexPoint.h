// A pixel's position, or a step between positions, in (row, column) index coordinates.
#pragma once

#include <compare>
#include <cstdint>

struct IndexPoint {
    std::int32_t row;
    std::int32_t column;

    // Row first, then column: the order in which the arrays store their elements.
    constexpr auto operator<=>(const IndexPoint&) const = default;
};
