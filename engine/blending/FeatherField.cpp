/*
 * Rasterises polyline parts into signed fixed-point distances. stampSegment covers the band beside
 * one segment, and stampDisc the gap that two bands leave on the outside of a bend. Both limit
 * their scan with reachBox, measure from pixel centres at +0.5 and pass candidates to
 * FeatherField::offer, which keeps the smallest magnitude. Stamping order therefore matters only
 * between equal magnitudes, where the earlier stamp stays.
 */
#include "engine/blending/FeatherField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/SafeConversion.h"

namespace {

// Lengths sum their squares in double precision.
float strokeLength(float rows, float columns)
{
    return float(std::sqrt(double(rows) * double(rows) + double(columns) * double(columns)));
}

} // namespace

FeatherField::FeatherField(const IndexRect& domain)
    : domain_(domain),
      values_(blitz::Range(domain.lboundRow, domain.lboundRow + int(domain.rows()) - 1),
              blitz::Range(domain.lboundColumn, domain.lboundColumn + int(domain.columns()) - 1))
{
    if (values_.numElements() != 0)
        values_ = kUnset;
}

void FeatherField::offer(int row, int column, int value)
{
    // A stamp held at 4 widths offers 4 x 8192 = 32768, which is not below the magnitude of
    // kUnset, so that pixel stays unset and is not listed as touched.
    std::int16_t& current = values_(row, column);
    if (std::abs(value) >= std::abs(int(current)))
        return;
    if (current == kUnset)
        touched_.push_back({row, column});
    current = std::int16_t(value);
}

IndexRect reachBox(StrokePoint a, StrokePoint b, float reach, const IndexRect& domain)
{
    const int margin = clampedTrunc(std::ceil(reach));
    const int a0 = clampedTrunc(a.row), a1 = clampedTrunc(a.column);
    const int b0 = clampedTrunc(b.row), b1 = clampedTrunc(b.column);
    return intersectRect(domain, IndexRect(std::min(a0, b0) - margin, std::min(a1, b1) - margin,
                                           std::max(a0, b0) + margin, std::max(a1, b1) + margin));
}

SegmentFrame segmentFrame(StrokePoint from, StrokePoint to, int side)
{
    SegmentFrame f;
    f.length = strokeLength(to.row - from.row, to.column - from.column);
    const float inverse = 1.0f / f.length;
    f.uRow = (to.row - from.row) * inverse;
    f.uColumn = (to.column - from.column) * inverse;
    // For a segment running towards higher columns u is (0, 1), so side +1 gives m = (-1, 0),
    // towards lower rows.
    f.mRow = float(side) * -f.uColumn;
    f.mColumn = float(side) * f.uRow;
    return f;
}

// With a row scale of 4, width 3 is raised to 8, while width 1 stops at 4, its own four widths.
float featherReach(float width, float rowScale) { return std::fmin(std::fmax(width, 2.0f * rowScale), 4.0f * width); }

void stampSegment(FeatherField& field, float width, float reach, int side, StrokePoint p0, StrokePoint p1)
{
    const IndexRect box = reachBox(p0, p1, reach, field.domain());
    if (box.empty())
        return;
    const SegmentFrame f = segmentFrame(p0, p1, side);
    // Coinciding ends make the direction NaN, so the frame must be dropped before it is used.
    if (f.length == 0.0f)
        return;
    for (int i = box.lboundRow; i <= box.uboundRow; ++i) {
        const float rRow = (float(i) + 0.5f) - p0.row;
        for (int j = box.lboundColumn; j <= box.uboundColumn; ++j) {
            const float rColumn = (float(j) + 0.5f) - p0.column;
            const float along = rRow * f.uRow + rColumn * f.uColumn;
            if (along < 0.0f || along > f.length)
                continue; // beyond an end: left to the joins and end caps
            const float t = rRow * f.mRow + rColumn * f.mColumn;
            if (!(std::fabs(t) < reach))
                continue;
            const float widths = std::clamp(t / width, -4.0f, 4.0f);
            field.offer(i, j, int(std::floor(FeatherField::kUnit * widths + 0.5f)));
        }
    }
}

void stampDisc(FeatherField& field, float width, float reach, int side, StrokePoint previous, StrokePoint vertex,
               StrokePoint next)
{
    const IndexRect box = reachBox(vertex, vertex, reach, field.domain());
    if (box.empty())
        return;
    // The cross product of the two directions. Going (0, 0), (0, 5), (5, 5) it is -25: the path
    // bends towards higher rows, the outer side is at lower rows, and the sign is `side`.
    const float turn = (vertex.row - previous.row) * (next.column - vertex.column) -
                       (vertex.column - previous.column) * (next.row - vertex.row);
    const int sign = turn > 0.0f ? -side : turn < 0.0f ? side : 0;
    if (sign == 0)
        return;
    for (int i = box.lboundRow; i <= box.uboundRow; ++i)
        for (int j = box.lboundColumn; j <= box.uboundColumn; ++j) {
            // The whole disc is offered, not just the wedge. Beside a segment the perpendicular
            // distance is no greater than the distance to the vertex, so offer keeps the segment's
            // value there.
            const float d = strokeLength((float(i) + 0.5f) - vertex.row, (float(j) + 0.5f) - vertex.column);
            if (!(d < reach))
                continue;
            field.offer(i, j, sign * int(std::floor(FeatherField::kUnit * std::fmin(d / width, 4.0f) + 0.5f)));
        }
}
