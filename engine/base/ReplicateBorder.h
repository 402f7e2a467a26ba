// Filling the margin of a two-dimensional array from a rectangle inside it.
#pragma once

#include "engine/base/IndexRect.h"

#include <blitz/array.h>

#include <cassert>

// Plain assignment; element types whose copies need storage of their own pass their own copier.
struct AssignElement {
    template <typename T>
    void operator()(T& target, const T& source) const { target = source; }
};

// Every element of `a` outside `r` becomes a copy of the element of `r` nearest to it (its
// row clamped to r's rows and its column to r's columns). The rows above and below are
// filled first, over r's columns only, then the columns left and right over all rows, so
// the corners take r's corner elements. Elements inside `r` are only read.
// `r` must be non-empty and lie inside the array's domain.
template <typename T, typename Copy = AssignElement>
void replicateBorder(blitz::Array<T, 2> a, const IndexRect& r, Copy copy = Copy())
{
    assert(!r.empty());
    const IndexRect all = domainOf(a);
    assert(intersectRect(all, r) == r);

    for (int i = all.lboundRow; i < r.lboundRow; ++i)
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j)
            copy(a(i, j), a(r.lboundRow, j));
    for (int i = all.uboundRow; i > r.uboundRow; --i)
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j)
            copy(a(i, j), a(r.uboundRow, j));
    for (int j = all.lboundColumn; j < r.lboundColumn; ++j)
        for (int i = all.lboundRow; i <= all.uboundRow; ++i)
            copy(a(i, j), a(i, r.lboundColumn));
    for (int j = all.uboundColumn; j > r.uboundColumn; --j)
        for (int i = all.lboundRow; i <= all.uboundRow; ++i)
            copy(a(i, j), a(i, r.uboundColumn));
}
