#include "engine/analysis/outlines/ContourSmoothing.h"

#include <cstddef>

namespace {

FloatPoint toFloat(const IntPoint& p)
{
    return {static_cast<float>(p.row), static_cast<float>(p.column)};
}

// The weighted sums stay in integers so that the staircase's exact corners are combined
// without rounding; only the final scale is a float.
FloatPoint scaledSum(std::int32_t row, std::int32_t column, float factor)
{
    return {static_cast<float>(row) * factor, static_cast<float>(column) * factor};
}

// Each vertex B with neighbours A and C becomes (A + weight * B + C) * factor. A closed outline
// starts at the smoothed second point and smooths its first point last, with the point before
// the closing one as its predecessor.
void smoothVertices(FloatPolyline& output, const IntPolyline& input, std::int32_t weight, float factor)
{
    const std::size_t n = input.size();
    const auto smoothed = [&](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return scaledSum(a.row + weight * b.row + c.row, a.column + weight * b.column + c.column, factor);
    };
    const bool closed = isClosed(input);
    const std::size_t first = output.size();
    if (!closed)
        output.push_back(toFloat(input.front()));
    for (std::size_t k = 1; k + 1 < n; ++k)
        output.push_back(smoothed(input[k - 1], input[k], input[k + 1]));
    if (closed) {
        output.push_back(smoothed(input[n - 2], input[0], input[1]));
        const FloatPoint start = output[first];
        output.push_back(start);
    } else {
        output.push_back(toFloat(input.back()));
    }
}

// Each segment A->B gives (near * A + far * B) * factor and, when `bothEnds`, also
// (far * A + near * B) * factor.
void cutSegments(FloatPolyline& output, const IntPolyline& input, std::int32_t near, std::int32_t far,
                 float factor, bool bothEnds)
{
    const bool closed = isClosed(input);
    const std::size_t first = output.size();
    if (!closed)
        output.push_back(toFloat(input.front()));
    for (std::size_t k = 0; k + 1 < input.size(); ++k) {
        const IntPoint& a = input[k];
        const IntPoint& b = input[k + 1];
        output.push_back(scaledSum(near * a.row + far * b.row, near * a.column + far * b.column, factor));
        if (bothEnds)
            output.push_back(scaledSum(far * a.row + near * b.row, far * a.column + near * b.column, factor));
    }
    if (closed) {
        const FloatPoint start = output[first];
        output.push_back(start);
    } else {
        output.push_back(toFloat(input.back()));
    }
}

} // namespace

ContourSmoother smootherForMidpointMode(std::int32_t mode)
{
    switch (mode) {
    case 0: return ContourSmoother::Midpoints;
    case 1: return ContourSmoother::CornerCutThird;
    case 2: return ContourSmoother::CornerCutQuarter;
    case 3: return ContourSmoother::Vertex121;
    case 4: return ContourSmoother::Vertex131;
    case 5: return ContourSmoother::Vertex141;
    default: return ContourSmoother::PlainCopy;
    }
}

void smoothContour(ContourSmoother smoother, FloatPolyline& output, const IntPolyline& input)
{
    if (input.size() < 2)
        smoother = ContourSmoother::PlainCopy;
    switch (smoother) {
    case ContourSmoother::Midpoints: cutSegments(output, input, 1, 1, 0.5f, false); break;
    case ContourSmoother::CornerCutThird: cutSegments(output, input, 2, 1, 1.0f / 3.0f, true); break;
    case ContourSmoother::CornerCutQuarter: cutSegments(output, input, 3, 1, 0.25f, true); break;
    case ContourSmoother::Vertex121: smoothVertices(output, input, 2, 0.25f); break;
    case ContourSmoother::Vertex131: smoothVertices(output, input, 3, 0.2f); break;
    case ContourSmoother::Vertex141: smoothVertices(output, input, 4, 1.0f / 6.0f); break;
    case ContourSmoother::PlainCopy:
        for (const IntPoint& p : input)
            output.push_back(toFloat(p));
        break;
    }
}
