/*
 * Computes new rectangles from the inclusive bounds of two others, and fills the part of an array
 * that surrounds a rectangle. The fills cut that surround into bands and assign each through a
 * view sharing the array's elements; the overloads differ only in element type and in accepting a
 * const array.
 */
#include "engine/base/IndexRect.h"

#include <algorithm>

IndexRect dilateRect(const IndexRect& r, const IndexRect& o)
{
    // Only the size of o counts, not its position: rows -1..1 give 2, so rows 0..9 become -2..11.
    const std::int32_t rows = o.uboundRow - o.lboundRow;
    const std::int32_t columns = o.uboundColumn - o.lboundColumn;
    return IndexRect(r.lboundRow - rows, r.lboundColumn - columns, r.uboundRow + rows, r.uboundColumn + columns);
}

IndexRect translateRect(const IndexRect& r, const IndexRect& o)
{
    return IndexRect(r.lboundRow + o.lboundRow, r.lboundColumn + o.lboundColumn, r.uboundRow + o.uboundRow,
                     r.uboundColumn + o.uboundColumn);
}

IndexRect intersectRect(const IndexRect& a, const IndexRect& b)
{
    // Rows 0..3 and 5..8 give 5..3, which empty() recognises.
    return IndexRect(std::max(a.lboundRow, b.lboundRow), std::max(a.lboundColumn, b.lboundColumn),
                     std::min(a.uboundRow, b.uboundRow), std::min(a.uboundColumn, b.uboundColumn));
}

IndexRect boundingRect(const IndexRect& a, const IndexRect& b)
{
    // An empty rectangle can still carry leftover bounds, as after resetToEmpty, which min and max
    // would take in.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return IndexRect(std::min(a.lboundRow, b.lboundRow), std::min(a.lboundColumn, b.lboundColumn),
                     std::max(a.uboundRow, b.uboundRow), std::max(a.uboundColumn, b.uboundColumn));
}

namespace {

template <typename T>
void fillOutside(blitz::Array<T, 2>& a, const IndexRect& r, T v)
{
    const IndexRect d = domainOf(a);
    // The bands above and below span only r's columns; the side bands run the full height and take
    // the corners. Each test keeps an empty range from viewOf. With a domain of 0..9 both ways and
    // r at rows 2..5, columns 3..6, the first band is rows 0..1, columns 3..6.
    if (d.lboundRow < r.lboundRow)
        viewOf(a, IndexRect(d.lboundRow, r.lboundColumn, r.lboundRow - 1, r.uboundColumn)) = v;
    if (r.uboundRow < d.uboundRow)
        viewOf(a, IndexRect(r.uboundRow + 1, r.lboundColumn, d.uboundRow, r.uboundColumn)) = v;
    if (d.lboundColumn < r.lboundColumn)
        viewOf(a, IndexRect(d.lboundRow, d.lboundColumn, d.uboundRow, r.lboundColumn - 1)) = v;
    if (r.uboundColumn < d.uboundColumn)
        viewOf(a, IndexRect(d.lboundRow, r.uboundColumn + 1, d.uboundRow, d.uboundColumn)) = v;
}

template <typename T>
void fillSliceOutside(const blitz::Array<T, 2>& a, const IndexRect& r, T v)
{
    blitz::Array<T, 2> view = viewOf(a, domainOf(a));
    fillOutside(view, r, v);
}

} // namespace

void fillOutsideRect(blitz::Array<std::int32_t, 2>& a, const IndexRect& r, std::int32_t v) { fillOutside(a, r, v); }
void fillOutsideRect(blitz::Array<std::uint8_t, 2>& a, const IndexRect& r, std::uint8_t v) { fillOutside(a, r, v); }
void fillSliceOutsideRect(const blitz::Array<std::int32_t, 2>& a, const IndexRect& r, std::int32_t v)
{
    fillSliceOutside(a, r, v);
}
void fillSliceOutsideRect(const blitz::Array<std::uint8_t, 2>& a, const IndexRect& r, std::uint8_t v)
{
    fillSliceOutside(a, r, v);
}
