// Arrays for tests whose indices are the image coordinates of a rectangle.
#pragma once

#include <blitz/array.h>

#include "engine/base/IndexRect.h"

// The elements are left as the array's constructor leaves them.
template <typename T>
blitz::Array<T, 2> arrayOver(const IndexRect& r)
{
    return blitz::Array<T, 2>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

template <typename T>
blitz::Array<T, 2> filledArrayOver(const IndexRect& r, const T& value)
{
    blitz::Array<T, 2> a = arrayOver<T>(r);
    a = value;
    return a;
}
