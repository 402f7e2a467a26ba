// Per-pixel walks over pairs of equally shaped status-byte arrays, in storage order (row by
// row), through raw pointers so that the inner loop stays cheap on views of any stride.
#pragma once

#include <blitz/array.h>

#include <cassert>
#include <cstdint>

using StatusArray = blitz::Array<std::uint8_t, 2>;

// Calls f(a, b) for every pair of elements at equal offsets from the arrays' first elements.
template <typename A, typename B, typename F>
void forEachPixelPair(A& first, B& second, F f)
{
    assert(first.extent(0) == second.extent(0) && first.extent(1) == second.extent(1));
    const int rows = first.extent(0);
    const int columns = first.extent(1);
    if (rows == 0 || columns == 0)
        return;
    const auto firstStep = first.stride(1);
    const auto secondStep = second.stride(1);
    for (int r = 0; r < rows; ++r) {
        auto* a = &first(first.lbound(0) + r, first.lbound(1));
        auto* b = &second(second.lbound(0) + r, second.lbound(1));
        for (int c = 0; c < columns; ++c, a += firstStep, b += secondStep)
            f(*a, *b);
    }
}

// The status a commit leaves: where the pending value p is non-zero the bits of the write
// mask come from p and all others from the current status s.
inline std::uint8_t committedStatus(std::uint8_t s, std::uint8_t p, std::uint8_t writeMask)
{
    return p != 0 ? std::uint8_t((s & ~writeMask) | (p & writeMask)) : s;
}
