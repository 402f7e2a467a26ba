/*
 * Replaces corners with a pair of points, one on either adjoining edge, building the result in a
 * second vector so that each corner is computed from its original neighbours. Interior vertices go
 * first; a ring then handles its shared start and end vertex, while an open line copies its ends.
 */
#include "engine/analysis/outlines/CornerRounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void appendRoundedCorner(FloatPolyline& out, const FloatPoint& a, const FloatPoint& b, const FloatPoint& c,
                         float radius)
{
    const float inRow = b.row - a.row;
    const float inColumn = b.column - a.column;
    const float outRow = c.row - b.row;
    const float outColumn = c.column - b.column;
    const float l = std::sqrt(inRow * inRow + inColumn * inColumn);
    const float m = std::sqrt(outRow * outRow + outColumn * outColumn);
    // One plus the cosine of the turning angle: 2 straight on, 1 at a right angle, 0 reversing.
    const float q = 1.0f + (inRow * outRow + inColumn * outColumn) / (l * m);
    // A zero-length edge makes the quotient 0/0, hence NaN; a near reversal would bring the
    // divisor below close to zero.
    if (std::isnan(q) || static_cast<double>(q) < 1e-6) {
        out.push_back(b);
        return;
    }
    // At a right angle q = 1, so radius 1 cuts about 1.41.
    const float cut = radius / std::sqrt(0.5f * q);
    // The quarter limit leaves at least half of an edge between the cuts from its two ends.
    const float cutIn = l * 0.25f >= cut ? cut : l * 0.25f;
    const float cutOut = m * 0.25f >= cut ? cut : m * 0.25f;
    const float in = cutIn / l;
    const float outward = cutOut / m;
    out.push_back({b.row + in * (a.row - b.row), b.column + in * (a.column - b.column)});
    out.push_back({b.row + outward * (c.row - b.row), b.column + outward * (c.column - b.column)});
}

} // namespace

void roundCorners(float radius, FloatPolyline& polyline)
{
    const std::size_t n = polyline.size();
    if (n < 3)
        return;
    FloatPolyline rounded;
    rounded.reserve(2 * n);
    const bool closed = isClosed(polyline);
    if (!closed)
        rounded.push_back(polyline.front());
    for (std::size_t k = 1; k + 1 < n; ++k)
        appendRoundedCorner(rounded, polyline[k - 1], polyline[k], polyline[k + 1], radius);
    if (closed) {
        appendRoundedCorner(rounded, polyline[n - 2], polyline[0], polyline[1], radius);
        // The ring now starts at the first point made for vertex 1, so that point is repeated to
        // close it.
        const FloatPoint start = rounded.front();
        rounded.push_back(start);
    } else {
        rounded.push_back(polyline.back());
    }
    // With radius 0 both cuts land on the vertex and merge here.
    rounded.erase(std::unique(rounded.begin(), rounded.end()), rounded.end());
    polyline.swap(rounded);
}
