#ifndef TW_UI_COLOURWORKSPACE_COLOURCELLS_H
#define TW_UI_COLOURWORKSPACE_COLOURCELLS_H

#include <algorithm>
#include <bitset>
#include <cstdint>

// The arithmetic of the colour display's selections: widget positions to channel values, and
// values to the whole quantised cells (2^k consecutive values sharing their top 8 - k bits)
// that hold them.

// The inclusive range of channel values a selection covers.
struct ValueRange {
    int lo = 0;
    int hi = -1;
};

// The channel value of a position 0..extent along an axis: position x (1 / extent) x 255,
// truncated, so 0 gives 0 and the far edge 255 (254 for the few extents whose reciprocal
// rounds low). An empty extent gives 0.
inline uint8_t valueAt(int position, int extent)
{
    if (extent <= 0)
        return 0;
    return uint8_t(int(position * (1.0 / extent) * 255.0));
}

// The whole cells holding a and b and everything between, whichever is the smaller.
inline ValueRange cellRange(int a, int b, unsigned droppedBits)
{
    const int first = std::min(a, b);
    const int last = std::max(a, b);
    const int lo = (first >> droppedBits) << droppedBits;
    const int hi = std::min(255, (((last >> droppedBits) + 1) << droppedBits) - 1);
    return {lo, hi};
}

// A colour-map selection: bit v * 256 + h marks the pair (horizontal value h, vertical value v).
using MapSelection = std::bitset<256 * 256>;

inline std::size_t mapIndex(int horizontal, int vertical)
{
    return std::size_t(vertical) * 256 + std::size_t(horizontal);
}

// Sets the rectangle of pairs h x v (both inclusive).
inline void fillCells(MapSelection& map, ValueRange h, ValueRange v)
{
    for (int y = v.lo; y <= v.hi; ++y)
        for (int x = h.lo; x <= h.hi; ++x)
            map.set(mapIndex(x, y));
}

#endif
