/*
 * Replaces the output along polylines with input colour under a smooth alpha ramp. All strokes are
 * first drawn into one shared FeatherField, then each touched pixel is written once, so where
 * strokes overlap the smaller distance in widths decides. The caps of open strokes come last
 * because they mix with what the output holds by then, including the ramps just written. The side
 * that drawStroke returns is kept per stroke, and 0 excludes a stroke from the caps too.
 */
#include "engine/blending/ForcedEdgeFeathering.h"

#include <algorithm>
#include <cmath>

#include "engine/blending/FeatherField.h"
#include "engine/blending/StrokeSide.h"

namespace {

// The smooth ramp from 0 at a = 0 to full scale at a = 1. The 8-bit write-out and end caps
// scale by their own multipliers just below 256; the 16-bit formats by one above full scale,
// held to full scale.
template <typename Format>
typename Format::Sample rampAlpha(float a, float multiplier8)
{
    // The conversion truncates, hence the multipliers: at a = 1 the 8-bit result is 255.999,
    // stored as 255, where 256 would not fit the sample. At a = 0.5 it is 127.99, stored as 127.
    if constexpr (Format::fullScale == 255) {
        return typename Format::Sample(multiplier8 * (a * a * (3.0f - 2.0f * a)));
    } else {
        constexpr float full = float(Format::fullScale);
        return typename Format::Sample(std::fmin(full, a * (full + 1.0f) * a * (a * -2.0f + 3.0f)));
    }
}

constexpr float kWriteOutMultiplier = 255.999f;
constexpr float kEndCapMultiplier = 255.9999f;

// Where the parts of the feathering's span end: the field, the strokes drawn into it, its
// write-out; the end caps have the rest. The write-out reports every so many pixels.
constexpr float kFieldEnd = 0.25f;
constexpr float kStrokesEnd = 0.5f;
constexpr float kWriteOutEnd = 0.9f;
constexpr std::size_t kWriteOutReportPixels = 1 << 16;

template <typename Pixel>
bool opaqueEnough(const Pixel& p, float gate)
{
    return float(p[kAlphaChannel]) >= gate;
}

// The end of the segment a..b fades from the feathered ramp at b to the output as it stood
// one width beyond b; `side` signs the ramp as for the segment a..b.
template <typename Format>
void featherEndCap(float width, float reach, int side, StrokePoint a, StrokePoint b, const IndexRect& domain,
                   blitz::Array<typename Format::Pixel, 2>& output, const blitz::Array<typename Format::Pixel, 2>& input,
                   float gate)
{
    const SegmentFrame s = segmentFrame(a, b, side);
    if (s.length == 0.0f)
        return;
    // The box must hold both b and the point one width past it, since the cap lies between the
    // two.
    const StrokePoint far{b.row + width * s.uRow, b.column + width * s.uColumn};
    const IndexRect box = reachBox(b, far, reach, domain);
    const float inverseWidth = 1.0f / width;
    for (int i = box.lboundRow; i <= box.uboundRow; ++i)
        for (int j = box.lboundColumn; j <= box.uboundColumn; ++j) {
            const float rRow = (float(i) + 0.5f) - b.row;
            const float rColumn = (float(j) + 0.5f) - b.column;
            // How far the pixel lies past b, in widths: 0 level with b, 1 at the far end of the
            // cap. Negative values lie beside the segment, which the field has already handled.
            const float f = (rRow * s.uRow + rColumn * s.uColumn) * inverseWidth;
            const float t = rRow * s.mRow + rColumn * s.mColumn;
            if (!(f >= 0.0f && f < 1.0f && std::fabs(t) < reach) || !opaqueEnough(input(i, j), gate))
                continue;
            // Maps t from -width..width to 0..1, so the line itself gets 0.5, just as in the
            // write-out of the field.
            const float ramp = std::clamp((t * inverseWidth + 1.0f) * 0.5f, 0.0f, 1.0f);
            const auto capAlpha = rampAlpha<Format>(ramp, kEndCapMultiplier);
            auto& out = output(i, j);
            const auto& in = input(i, j);
            // The weight of the existing output grows with f: at f = 0.25 a sample is a quarter
            // output and three quarters input. This reads the output in place, so a cap that
            // overlaps an earlier one fades into that one's result.
            for (int k = 0; k < 3; ++k)
                out[k] = typename Format::Sample(float(out[k]) * f + float(in[k]) * (1.0f - f));
            out[kAlphaChannel] = typename Format::Sample(f * float(out[kAlphaChannel]) + float(capAlpha) * (1.0f - f));
        }
}

bool isClosed(const ForcedEdgeStroke& s) { return s.points.front() == s.points.back(); }

// The segment whose end points decide the side: the longest, the first of equals.
std::size_t longestSegment(const std::vector<StrokePoint>& points)
{
    // Needs at least two points, which drawStroke checks first. The returned index is that of the
    // segment's end point, so its start is at best - 1.
    std::size_t best = 1;
    double bestLength = -1.0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const double dr = double(points[k].row) - double(points[k - 1].row);
        const double dc = double(points[k].column) - double(points[k - 1].column);
        const double squared = dr * dr + dc * dc;
        // The strict comparison keeps the first of equal segments, and the start value of -1 lets
        // even a zero-length one be chosen.
        if (squared > bestLength) {
            bestLength = squared;
            best = k;
        }
    }
    return best;
}

// Draws one stroke into the field; returns its side, 0 when skipped.
int drawStroke(FeatherField& field, const StatusArray& status, ScalePair scale, const ForcedEdgeStroke& stroke)
{
    const std::vector<StrokePoint>& points = stroke.points;
    if (points.size() < 2)
        return 0;
    const std::size_t k = longestSegment(points);
    // The strokes are in output pixels but the statuses in workspace pixels: at a scale of 4,
    // output row 10 becomes workspace row 2.5.
    const float rowFactor = 1.0f / scale.rows;
    const float columnFactor = 1.0f / scale.columns;
    const StrokePoint a{points[k - 1].row * rowFactor, points[k - 1].column * columnFactor};
    const StrokePoint b{points[k].row * rowFactor, points[k].column * columnFactor};
    // When even the longest segment has no length, the points all coincide and there is no
    // direction to take a side from.
    if (a == b)
        return 0;
    const int side = decideStrokeSide(status, a, b);
    if (side == 0)
        return 0;

    const float reach = featherReach(stroke.width, scale.rows);
    // Stamped with the unscaled points, because the field covers the output. Segments go before
    // the discs so that they win ties in offer.
    for (std::size_t g = 0; g + 1 < points.size(); ++g)
        stampSegment(field, stroke.width, reach, side, points[g], points[g + 1]);
    for (std::size_t h = 1; h + 1 < points.size(); ++h)
        stampDisc(field, stroke.width, reach, side, points[h - 1], points[h], points[h + 1]);
    // In a closed stroke the first and last points are the same vertex, which the loop above
    // leaves out. Its neighbours are the last but one point and the second.
    if (isClosed(stroke) && points.size() > 2)
        stampDisc(field, stroke.width, reach, side, points[points.size() - 2], points.back(), points[1]);
    return side;
}

} // namespace

template <typename Format>
int featherForcedEdges(float opaqueThreshold, blitz::Array<typename Format::Pixel, 2> output,
                       const blitz::Array<typename Format::Pixel, 2>& input, const StatusArray& status,
                       ScalePair scale, const std::vector<ForcedEdgeStroke>& strokes, ProgressSpan span)
{
    // Without strokes the output's field is not worth making.
    if (strokes.empty())
        return 1;
    FeatherField field(domainOf(output));
    span.set(kFieldEnd);
    // Runs parallel to `strokes`: a skipped stroke still adds its 0, so sides[s] belongs to
    // strokes[s].
    std::vector<int> sides;
    sides.reserve(strokes.size());
    int result = 1;
    for (const ForcedEdgeStroke& stroke : strokes) {
        sides.push_back(drawStroke(field, status, scale, stroke));
        if (sides.back() != 0)
            result = 0;
        span.set(kFieldEnd + (kStrokesEnd - kFieldEnd) * float(sides.size()) / float(strokes.size()));
    }

    // At a threshold of 1 the 8-bit gate is 255, so only fully opaque input pixels pass.
    const float gate = opaqueThreshold * float(Format::fullScale);
    const std::vector<IndexPoint>& touched = field.touched();
    for (std::size_t k = 0; k < touched.size(); ++k) {
        if (k % kWriteOutReportPixels == kWriteOutReportPixels - 1)
            span.set(kStrokesEnd + (kWriteOutEnd - kStrokesEnd) * float(k) / float(touched.size()));
        const IndexPoint& p = touched[k];
        const auto& in = input(p.row, p.column);
        if (!opaqueEnough(in, gate))
            continue;
        auto& out = output(p.row, p.column);
        // A field value of 4096 is half a width on the Keep side: the ramp is 0.75 and the 8-bit
        // alpha 215. Values past one width either way are clamped, so the rest of the band becomes
        // fully opaque or fully transparent.
        const float ramp =
            std::clamp((float(field.at(p.row, p.column)) * (1.0f / FeatherField::kUnit) + 1.0f) * 0.5f, 0.0f, 1.0f);
        out = in;
        out[kAlphaChannel] = rampAlpha<Format>(ramp, kWriteOutMultiplier);
    }
    span.set(kWriteOutEnd);

    for (std::size_t s = 0; s < strokes.size(); ++s) {
        const ForcedEdgeStroke& stroke = strokes[s];
        // The side is tested first because a skipped stroke may have no points, and isClosed reads
        // the first and the last.
        if (sides[s] == 0 || isClosed(stroke))
            continue;
        const std::vector<StrokePoint>& points = stroke.points;
        const float reach = featherReach(stroke.width, scale.rows);
        const std::size_t n = points.size();
        // The start is walked backwards, so its side flips.
        featherEndCap<Format>(stroke.width, reach, -sides[s], points[1], points[0], field.domain(), output, input,
                              gate);
        featherEndCap<Format>(stroke.width, reach, sides[s], points[n - 2], points[n - 1], field.domain(), output,
                              input, gate);
    }
    return result;
}

// The template's body is visible only here and the header declares these instances extern, so a
// further format needs a line in both places.
template int featherForcedEdges<Output8>(float, blitz::Array<ImagePixel8, 2>, const blitz::Array<ImagePixel8, 2>&,
                                         const StatusArray&, ScalePair, const std::vector<ForcedEdgeStroke>&, ProgressSpan);
template int featherForcedEdges<Output16>(float, blitz::Array<ImagePixel16, 2>, const blitz::Array<ImagePixel16, 2>&,
                                          const StatusArray&, ScalePair, const std::vector<ForcedEdgeStroke>&, ProgressSpan);
template int featherForcedEdges<Output16Half>(float, blitz::Array<ImagePixel16, 2>,
                                              const blitz::Array<ImagePixel16, 2>&, const StatusArray&, ScalePair,
                                              const std::vector<ForcedEdgeStroke>&, ProgressSpan);
