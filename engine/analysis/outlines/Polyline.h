// Points and polylines of the outlines: corners of the pixel grid, (row, column) like the
// arrays they were traced from, either exact (integers) or after smoothing (floats).
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
struct PolylinePoint {
    T row;
    T column;

    constexpr bool operator==(const PolylinePoint&) const = default;
};

using IntPoint = PolylinePoint<std::int32_t>;
using FloatPoint = PolylinePoint<float>;
using IntPolyline = std::vector<IntPoint>;
using FloatPolyline = std::vector<FloatPoint>;

// A closed polyline lists its first point again at the end (exact comparison); every step that
// reshapes an outline keeps that property, so the GUI can tell rings from open borders.
template <typename T>
bool isClosed(const std::vector<PolylinePoint<T>>& polyline)
{
    return !polyline.empty() && polyline.front() == polyline.back();
}
