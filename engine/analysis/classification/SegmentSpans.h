// The pixels of every segment of a labelling, as runs along its rows, gathered segment by
// segment.
#pragma once

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

// The labels of one two-dimensional array, row by row.
class LabelRows {
public:
    explicit LabelRows(const blitz::Array<std::int32_t, 2>& labels)
        : zero_(labels.dataZero()), rowStride_(labels.stride(0)), columnStride_(labels.stride(1))
    {
    }
    const std::int32_t* row(std::int32_t r) const { return zero_ + r * rowStride_; }
    std::int32_t at(const std::int32_t* row, std::int32_t c) const { return row[c * columnStride_]; }

private:
    const std::int32_t* zero_;
    blitz::diffType rowStride_;
    blitz::diffType columnStride_;
};

// Columns first .. end - 1 of one row.
struct Span {
    std::int32_t row;
    std::int32_t first;
    std::int32_t end;
};

// The spans of every segment, each segment's in row-major order, segment after segment:
// segment s owns spans[begin[s] .. begin[s + 1]).
struct SpansBySegment {
    std::vector<std::size_t> begin;
    std::vector<Span> spans;

    const Span* first(std::size_t segment) const { return spans.data() + begin[segment]; }
    const Span* end(std::size_t segment) const { return spans.data() + begin[segment + 1]; }
};

std::size_t pixelsOf(const Span* first, const Span* end);

// The maximal spans of one label in each row of `segmentLabels`, for labels 0..segmentCount-1;
// negative labels belong to no segment. Runs over bands of rows on worker threads. Throws
// std::out_of_range for a label at or above `segmentCount`.
SpansBySegment gatherSegmentSpans(std::int32_t segmentCount, const blitz::Array<std::int32_t, 2>& segmentLabels);

} // namespace classification
