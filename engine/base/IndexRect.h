// Inclusive (row, column) index rectangles and the array helpers built on them.
#pragma once

#include <blitz/array.h>

#include <climits>
#include <cstdint>

struct IndexRect {
    std::int32_t lboundRow = INT_MAX;
    std::int32_t lboundColumn = INT_MAX;
    std::int32_t uboundRow = INT_MIN;
    std::int32_t uboundColumn = INT_MIN;

    constexpr IndexRect() = default;
    constexpr IndexRect(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1)
        : lboundRow(r0), lboundColumn(c0), uboundRow(r1), uboundColumn(c1)
    {
    }

    constexpr bool empty() const { return uboundRow < lboundRow || uboundColumn < lboundColumn; }
    constexpr std::int64_t rows() const { return empty() ? 0 : std::int64_t(uboundRow) - lboundRow + 1; }
    constexpr std::int64_t columns() const { return empty() ? 0 : std::int64_t(uboundColumn) - lboundColumn + 1; }
    constexpr bool contains(std::int32_t row, std::int32_t column) const
    {
        return row >= lboundRow && row <= uboundRow && column >= lboundColumn && column <= uboundColumn;
    }
    // The empty form that an operation or undo leaves in a reset pending change.
    constexpr void resetToEmpty()
    {
        lboundRow = 1;
        uboundRow = 0;
    }
    constexpr bool operator==(const IndexRect&) const = default;
};

// Each side of r moves outward by the extent of o minus one.
IndexRect dilateRect(const IndexRect& r, const IndexRect& o);
// The rectangle of all sums of a point of r and a point of o.
IndexRect translateRect(const IndexRect& r, const IndexRect& o);
// The common part of two rectangles (empty when they do not meet).
IndexRect intersectRect(const IndexRect& a, const IndexRect& b);
// The smallest rectangle holding both; an empty side is ignored.
IndexRect boundingRect(const IndexRect& a, const IndexRect& b);

// The index domain of a two-dimensional array.
template <typename T>
IndexRect domainOf(const blitz::Array<T, 2>& a)
{
    return IndexRect(a.lbound(0), a.lbound(1), a.ubound(0), a.ubound(1));
}

// A view of `a` over `r` that keeps the array's indices (Blitz++ slices restart at the
// source's base, so the view is re-indexed to the rectangle's lower bounds). `r` must lie
// inside the array's domain and must not be empty.
template <typename T>
blitz::Array<T, 2> viewOf(const blitz::Array<T, 2>& a, const IndexRect& r)
{
    blitz::Array<T, 2> view = const_cast<blitz::Array<T, 2>&>(a)(
        blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    view.reindexSelf(blitz::TinyVector<int, 2>(r.lboundRow, r.lboundColumn));
    return view;
}

// Every element of `a` outside `r` gets `v`; `r` must be non-empty and lie within the domain.
void fillOutsideRect(blitz::Array<std::int32_t, 2>& a, const IndexRect& r, std::int32_t v);
void fillOutsideRect(blitz::Array<std::uint8_t, 2>& a, const IndexRect& r, std::uint8_t v);
// The same for callers holding a read-only reference: a second view changes the same elements.
void fillSliceOutsideRect(const blitz::Array<std::int32_t, 2>& a, const IndexRect& r, std::int32_t v);
void fillSliceOutsideRect(const blitz::Array<std::uint8_t, 2>& a, const IndexRect& r, std::uint8_t v);
