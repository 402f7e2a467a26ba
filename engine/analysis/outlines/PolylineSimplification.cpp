#include "engine/analysis/outlines/PolylineSimplification.h"

#include <cmath>
#include <cstdint>

namespace {

// Twice the area of the triangle (b, t, q): the chord length times q's distance from the chord.
template <typename T>
float chordArea(const PolylinePoint<T>& q, const PolylinePoint<T>& b, const PolylinePoint<T>& t)
{
    const float qRow = static_cast<float>(q.row - b.row);
    const float qColumn = static_cast<float>(q.column - b.column);
    const float chordRow = static_cast<float>(t.row - b.row);
    const float reversedChordColumn = static_cast<float>(b.column - t.column);
    return std::fabs(qRow * reversedChordColumn + qColumn * chordRow);
}

// The chord's length in double precision, so that the tolerance test does not lose the last
// bits of long chords.
template <typename T>
double chordLength(const PolylinePoint<T>& b, const PolylinePoint<T>& t)
{
    const double column = static_cast<float>(b.column - t.column);
    const double row = static_cast<float>(t.row - b.row);
    return std::sqrt(column * column + row * row);
}

float squaredDistance(const FloatPoint& a, const FloatPoint& b)
{
    const float row = a.row - b.row;
    const float column = a.column - b.column;
    return row * row + column * column;
}

// Integer outlines measure exactly; 64 bits keep the squares of long spans from overflowing.
float squaredDistance(const IntPoint& a, const IntPoint& b)
{
    const std::int64_t row = std::int64_t(a.row) - b.row;
    const std::int64_t column = std::int64_t(a.column) - b.column;
    return static_cast<float>(row * row + column * column);
}

// Simplifies the points from b to e (both kept) with an explicit stack instead of recursion,
// writing the kept points from `write` on over points that will not be read again. On return
// every kept point before e has been written; e itself is left to the caller.
template <typename T>
void simplifyRange(std::vector<PolylinePoint<T>>& points, std::vector<std::size_t>& stack, std::size_t b,
                   std::size_t e, std::size_t& write, float tolerance)
{
    stack.push_back(e);
    while (!stack.empty()) {
        const std::size_t t = stack.back();
        double greatest = static_cast<double>(tolerance) * chordLength(points[b], points[t]);
        std::size_t farthest = t;
        for (std::size_t k = b + 1; k < t; ++k) {
            const double area = chordArea(points[k], points[b], points[t]);
            if (area > greatest) {
                greatest = area;
                farthest = k;
            }
        }
        if (farthest != t) {
            stack.push_back(farthest);
        } else {
            points[write++] = points[b];
            b = t;
            stack.pop_back();
        }
    }
}

template <typename T>
void simplify(std::vector<PolylinePoint<T>>& points, std::vector<std::size_t>& stack, float tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return;
    std::size_t write = 0;
    if (!isClosed(points)) {
        simplifyRange(points, stack, 0, n - 1, write, tolerance);
    } else {
        // A ring has no natural ends: split it at the point farthest from its start.
        std::size_t split = 1;
        float farthest = squaredDistance(points[1], points[0]);
        for (std::size_t k = 2; k + 1 < n; ++k) {
            const float distance = squaredDistance(points[k], points[0]);
            if (distance > farthest) {
                farthest = distance;
                split = k;
            }
        }
        simplifyRange(points, stack, 0, split, write, tolerance);
        simplifyRange(points, stack, split, n - 1, write, tolerance);
    }
    points[write++] = points[n - 1];
    points.resize(write);
}

} // namespace

void simplifyPolyline(FloatPolyline& polyline, std::vector<std::size_t>& stack, float tolerance)
{
    simplify(polyline, stack, tolerance);
}

void simplifyPolyline(IntPolyline& polyline, std::vector<std::size_t>& stack, float tolerance)
{
    simplify(polyline, stack, tolerance);
}
