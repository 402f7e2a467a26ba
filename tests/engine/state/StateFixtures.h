// Small images and status arrays for the engine-state tests, indexed in image coordinates.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"
#include "engine/state/ClassificationState.h"
#include "tests/engine/ArrayOver.h"

// An image of the given domain with every pixel opaque black.
inline blitz::Array<ImagePixel8, 2> makeImage(const IndexRect& r)
{
    return filledArrayOver(r, ImagePixel8(0, 0, 0, 255));
}

// An array of the given domain filled row by row from `values`.
template <typename T>
blitz::Array<T, 2> makeArray(const IndexRect& r, std::initializer_list<int> values)
{
    blitz::Array<T, 2> a = arrayOver<T>(r);
    auto it = values.begin();
    for (int row = r.lboundRow; row <= r.uboundRow; ++row)
        for (int column = r.lboundColumn; column <= r.uboundColumn; ++column)
            a(row, column) = T(*it++);
    return a;
}

inline StatusArray makeStatus(const IndexRect& r, std::initializer_list<int> values)
{
    return makeArray<std::uint8_t>(r, values);
}

inline blitz::Array<std::int32_t, 2> makeLabels(const IndexRect& r, std::initializer_list<int> values)
{
    return makeArray<std::int32_t>(r, values);
}

inline std::vector<int> bytesOf(const StatusArray& a)
{
    std::vector<int> out;
    for (int row = a.lbound(0); row <= a.ubound(0); ++row)
        for (int column = a.lbound(1); column <= a.ubound(1); ++column)
            out.push_back(a(row, column));
    return out;
}
