/*
 * Turns a label image into one flat array of row spans grouped by segment, so a segment's pixels
 * can be walked without scanning the image. Both passes cut rows into runs with the same code, so
 * the second meets exactly the spans the first counted. Between them a serial running sum turns
 * counts into write positions. The labels must not change during the call.
 */
#include "engine/analysis/classification/SegmentSpans.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/base/IndexRect.h"
#include "engine/base/RowBands.h"

namespace classification {
namespace {

constexpr int kBandRows = 32;
// The most per-band segment counts the gathering keeps; fewer, taller bands beyond that.
constexpr std::size_t kBandCountBudget = std::size_t(1) << 21;

// Calls visit(segment, span) for every span of one label in row r, left to right, skipping
// negative labels.
template <typename Visit>
void forEachSpanOfRow(const LabelRows& segmentRows, std::int32_t r, std::int32_t firstColumn, std::int32_t lastColumn,
                      std::int32_t segmentCount, const Visit& visit)
{
    const std::int32_t* row = segmentRows.row(r);
    for (std::int32_t c = firstColumn; c <= lastColumn;) {
        const std::int32_t segment = segmentRows.at(row, c);
        std::int32_t end = c + 1;
        while (end <= lastColumn && segmentRows.at(row, end) == segment)
            ++end;
        // Checked before the visit, because the visitors index their per-segment counters with the
        // label unchecked.
        if (segment >= segmentCount)
            throw std::out_of_range("segment label at or above the segment count");
        if (segment >= 0)
            visit(std::size_t(segment), Span{r, c, end});
        c = end;
    }
}

} // namespace

std::size_t pixelsOf(const Span* first, const Span* end)
{
    std::size_t pixels = 0;
    for (const Span* span = first; span != end; ++span)
        pixels += std::size_t(span->end - span->first);
    return pixels;
}

// Two passes over the same bands: the first counts each band's spans per segment, the second
// places them, each band after the segment's spans in the bands above it.
SpansBySegment gatherSegmentSpans(std::int32_t segmentCount, const blitz::Array<std::int32_t, 2>& segmentLabels)
{
    const IndexRect area = domainOf(segmentLabels);
    const auto segments = static_cast<std::size_t>(std::max(segmentCount, 0));
    const std::size_t mostBands = std::max<std::size_t>(1, kBandCountBudget / std::max<std::size_t>(segments, 1));
    // Rounded up so the bands stay within mostBands: 2^20 segments allow 2 bands, so 1001 rows
    // give bands of 501 rows.
    const int bandRows = std::max<int>(kBandRows, int((std::size_t(area.rows()) + mostBands - 1) / mostBands));
    const LabelRows segmentRows(segmentLabels);
    const auto forEachSpanOfBand = [&](int first, int last, const auto& visit) {
        for (std::int32_t r = first; r <= last; ++r)
            forEachSpanOfRow(segmentRows, r, area.lboundColumn, area.uboundColumn, segmentCount, visit);
    };

    std::vector<std::size_t> places(std::size_t(rowBandCount(area.lboundRow, area.uboundRow, bandRows)) * segments);
    forEachRowBand(area.lboundRow, area.uboundRow, bandRows, [&](int band, int first, int last) {
        std::size_t* counts = places.data() + std::size_t(band) * segments;
        forEachSpanOfBand(first, last, [counts](std::size_t segment, const Span&) { ++counts[segment]; });
    });
    SpansBySegment gathered;
    gathered.begin.resize(segments + 1);
    std::size_t next = 0;
    for (std::size_t s = 0; s < segments; ++s) {
        gathered.begin[s] = next;
        // Steps through one segment's count in each band, top to bottom, swapping it for the start
        // position. With two segments and band counts {2, 1} and {3, 0}, the places become {0, 5}
        // and {2, 6}, and begin becomes 0, 5, 6.
        for (std::size_t place = s; place < places.size(); place += segments)
            next += std::exchange(places[place], next);
    }
    gathered.begin[segments] = next;

    gathered.spans.resize(next);
    // Must use the same bandRows as the counting pass, since the places are per band. Each band
    // then writes only its own ranges, so no locking is needed.
    forEachRowBand(area.lboundRow, area.uboundRow, bandRows, [&](int band, int first, int last) {
        std::size_t* bandPlaces = places.data() + std::size_t(band) * segments;
        forEachSpanOfBand(first, last, [&](std::size_t segment, const Span& span) {
            gathered.spans[bandPlaces[segment]++] = span;
        });
    });
    return gathered;
}

} // namespace classification
