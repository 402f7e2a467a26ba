/*
 * Turns a label array into drawable outlines. Labels outside the area are overwritten first, so
 * that tracing meets -1 along the area's edge, and each traced record with a segment on both sides
 * then becomes one output polyline. Smoothing comes first because it turns the traced points into
 * the float polyline that simplification and rounding go on to change.
 */
#include "engine/analysis/outlines/SegmentOutlines.h"

#include "engine/analysis/outlines/ContourSmoothing.h"
#include "engine/analysis/outlines/CornerRounding.h"
#include "engine/analysis/outlines/OutlineTracing.h"
#include "engine/analysis/outlines/PolylineSimplification.h"

#include <cstddef>
#include <stdexcept>

namespace {

constexpr std::int32_t kNoSegment = -1;
constexpr float kTracingShare = 0.6f;
constexpr std::size_t kOutlinesPerReport = 1024;

bool bordersTwoSegments(const OutlineRecord& record)
{
    return record.rightLabel != kNoSegment && record.leftLabel != kNoSegment;
}

} // namespace

std::vector<FloatPolyline> traceSegmentOutlines(blitz::Array<std::int32_t, 2>& segmentLabels,
                                                const IndexRect& analysisRect, float imageTolerance,
                                                const OutlineShaping& shaping, ProgressSpan span)
{
    std::vector<FloatPolyline> outlines;
    // Written as a negation so that a NaN tolerance also gives the empty result. Returning here
    // leaves the labels unchanged.
    if (!(imageTolerance > 1.0f) || analysisRect.empty())
        return outlines;
    const IndexRect framed = dilateRect(analysisRect, IndexRect(0, 0, 1, 1));
    // The intersection equals the framed area only when the labels contain all of it. The test
    // precedes the fill, so a rejected call has not changed any label.
    if (intersectRect(framed, domainOf(segmentLabels)) != framed)
        throw std::invalid_argument("segment outlines: the labels do not cover the analysed area and its frame");

    // Everything outside the area is "no segment", so the area's edge reads as a border with
    // -1 on one side and is dropped below.
    fillOutsideRect(segmentLabels, analysisRect, kNoSegment);
    std::vector<OutlineRecord> records;
    traceOutlines(records, segmentLabels, analysisRect, span.sub(kTracingShare));

    ProgressSpan shapingSpan = span.sub(1.0f);
    const ContourSmoother smoother = smootherForMidpointMode(shaping.midpointMode);
    std::vector<std::size_t> stack;
    // One stack serves every outline, so its storage is reused.
    stack.reserve(256);
    outlines.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        // With 2500 records this reports at k = 0, 1024 and 2048, as 0, 0.41 and 0.82. Without
        // records the loop is skipped, so the division never sees zero.
        if (k % kOutlinesPerReport == 0)
            shapingSpan.set(static_cast<float>(k) / static_cast<float>(records.size()));
        OutlineRecord& record = records[k];
        if (bordersTwoSegments(record)) {
            FloatPolyline& outline = outlines.emplace_back();
            smoothContour(smoother, outline, record.points);
            if (shaping.simplificationTolerance != 0.0f)
                simplifyPolyline(outline, stack, shaping.simplificationTolerance);
            // Two passes: the second rounds the pairs of corners that the first one made.
            if (shaping.cornerRadius != 0.0f) {
                roundCorners(shaping.cornerRadius, outline);
                roundCorners(shaping.cornerRadius, outline);
            }
        }
        // Gives up the traced points of kept and dropped records alike as the loop goes, so they
        // don't pile up beside the finished outlines.
        IntPolyline().swap(record.points);
    }
    shapingSpan.set(1.0f);
    return outlines;
}
