#include "engine/analysis/outlines/OutlineTracing.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace {

// A trace state is a pixel p and a direction d; it stands for the crack between p and the pixel
// across from it, walked with p on the right-hand side:
//   d = 0 walks down along p's right edge, 1 right along its top edge,
//   d = 2 up along its left edge, 3 left along its bottom edge.
// Turning left adds 1 to d, turning right adds 3 (modulo 4).
struct Offset {
    int row;
    int column;
};

struct Transition {
    int move; // index into the window of the current direction; negative = stop
    int turn;
};

constexpr int kSelf = 0;   // the pixel p itself
constexpr int kAhead = 1;  // the next pixel straight ahead on p's side
constexpr int kAcross = 2; // the pixel across the crack
constexpr int kAheadAcross = 3;

struct OutlineDirectionTables {
    Offset window[4][4];
    // [block][entry]; block: what the pixel ahead across holds, entry: what the pixel ahead holds
    // (see traceOutlineStep). The (-2, -2) entries cannot be selected and end a trace like a stop.
    Transition transitions[4][4];
};

constexpr OutlineDirectionTables outlineDirectionTables = {
    {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {0, 1}, {-1, 0}, {-1, 1}},
        {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}},
        {{0, 0}, {0, -1}, {1, 0}, {1, -1}},
    },
    {
        {{0, 3}, {1, 0}, {-1, -1}, {-2, -2}},
        {{0, 3}, {3, 1}, {3, 1}, {3, 1}},
        {{0, 3}, {-1, -1}, {-1, -1}, {-2, -2}},
        {{-2, -2}, {-2, -2}, {-2, -2}, {-2, -2}},
    },
};

constexpr int opposite(int direction) { return (direction + 2) & 3; }

// The corner recorded for a state: the end of its crack in the direction of travel.
constexpr Offset recordedCorner(int direction)
{
    const Offset aheadAcross = outlineDirectionTables.window[direction][kAheadAcross];
    return {(aheadAcross.row + 1) / 2, (aheadAcross.column + 1) / 2};
}

enum class OutlineEnd { Closed, Open };

// Walks the cracks of one label array. Positions are kept relative to the frame's top-left
// pixel; every walked crack separates two different labels, so with a uniform frame one of its
// pixels lies inside the rectangle and the 2x2 window around its end stays within the frame.
template <typename Label>
class CrackTracer {
public:
    CrackTracer(const blitz::Array<Label, 2>& labels, const IndexRect& framed)
        : originRow_(framed.lboundRow),
          originColumn_(framed.lboundColumn),
          rows_(static_cast<int>(framed.rows())),
          columns_(static_cast<int>(framed.columns())),
          labels_(&labels(framed.lboundRow, framed.lboundColumn)),
          labelRowStride_(labels.stride(0)),
          labelColumnStride_(labels.stride(1)),
          visited_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0)
    {
        for (int d = 0; d < 4; ++d)
            for (int k = 0; k < 4; ++k) {
                const Offset o = outlineDirectionTables.window[d][k];
                labelOffset_[d][k] = labelIndex(o.row, o.column);
                visitedOffset_[d][k] = visitedIndex(o.row, o.column);
            }
    }

    // Visits every crack of the rectangle and of its frame, columns outer and rows inner, and
    // calls start(right label, left label, row, column, direction) for each crack neither of
    // whose sides has been walked yet; the callback traces it with traceOutline.
    template <typename StartOutline>
    void scan(ProgressSpan span, StartOutline&& start)
    {
        for (int j = 1; j < columns_; ++j) {
            if ((j & 63) == 0)
                span.set(static_cast<float>(j) / static_cast<float>(columns_));
            for (int i = 1; i < rows_; ++i) {
                // The crack on the pixel's left (walked up from it, or down from its left
                // neighbour), then the one above it (walked right from it, or left from above).
                const Label here = label(i, j);
                const Label left = label(i, j - 1);
                if (here != left && !walked(i, j, 2) && !walked(i, j - 1, 0))
                    start(here, left, i, j, 2);
                const Label above = label(i - 1, j);
                if (here != above && !walked(i, j, 1) && !walked(i - 1, j, 3))
                    start(here, above, i, j, 1);
            }
        }
        span.set(1.0f);
    }

    // Follows the border through the crack (start, startDirection) both ways, appending corners
    // in array coordinates. A closed border ends with a copy of its first point. An open one is
    // reversed before its backward half is added, so it then runs with the start pixel on its
    // left.
    OutlineEnd traceOutline(IntPolyline& points, int startRow, int startColumn, int startDirection)
    {
        int row = startRow;
        int column = startColumn;
        int direction = startDirection;
        for (;;) {
            walk(points, row, column, direction);
            if (!traceOutlineStep(row, column, direction) || walkedFromOtherSide(row, column, direction))
                break;
            if (walked(row, column, direction)) {
                const IntPoint first = points.front();
                points.push_back(first);
                return OutlineEnd::Closed;
            }
        }
        std::reverse(points.begin(), points.end());
        const Offset across = outlineDirectionTables.window[startDirection][kAcross];
        row = startRow + across.row;
        column = startColumn + across.column;
        direction = opposite(startDirection);
        for (;;) {
            walk(points, row, column, direction);
            if (!traceOutlineStep(row, column, direction) || walkedFromOtherSide(row, column, direction)
                || walked(row, column, direction))
                return OutlineEnd::Open;
        }
    }

private:
    std::ptrdiff_t labelIndex(int row, int column) const
    {
        return static_cast<std::ptrdiff_t>(row) * labelRowStride_ + static_cast<std::ptrdiff_t>(column) * labelColumnStride_;
    }
    std::ptrdiff_t visitedIndex(int row, int column) const
    {
        return static_cast<std::ptrdiff_t>(row) * columns_ + column;
    }
    Label label(int row, int column) const { return labels_[labelIndex(row, column)]; }
    bool walked(int row, int column, int direction) const
    {
        return (visited_[visitedIndex(row, column)] >> direction) & 1;
    }
    bool walkedFromOtherSide(int row, int column, int direction) const
    {
        const Offset across = outlineDirectionTables.window[direction][kAcross];
        return walked(row + across.row, column + across.column, opposite(direction));
    }

    void walk(IntPolyline& points, int row, int column, int direction)
    {
        const Offset corner = recordedCorner(direction);
        points.push_back({originRow_ + row + corner.row, originColumn_ + column + corner.column});
        visited_[visitedIndex(row, column)] |= static_cast<std::uint8_t>(1u << direction);
    }

    // Moves the state one crack on along the border; false at a stop (three labels meet), with
    // the state unchanged. At a saddle (the pixels ahead and across hold one label, p and the
    // pixel ahead across the other) the first walk to arrive turns right and keeps the diagonal
    // pixels of its own side apart; a walk from the other side later finds that crack walked
    // and passes diagonally, so the two outlines touch at the corner without crossing.
    bool traceOutlineStep(int& row, int& column, int& direction) const
    {
        const std::ptrdiff_t at = labelIndex(row, column);
        const std::ptrdiff_t* offset = labelOffset_[direction];
        const Label self = labels_[at];
        const Label ahead = labels_[at + offset[kAhead]];
        const Label across = labels_[at + offset[kAcross]];
        const Label aheadAcross = labels_[at + offset[kAheadAcross]];

        const int block = aheadAcross == self ? 1 : (aheadAcross == across ? 0 : 2);
        int entry = 2;
        if (ahead == self) {
            entry = 1;
        } else if (ahead == across) {
            const std::uint8_t aheadVisited = visited_[visitedIndex(row, column) + visitedOffset_[direction][kAhead]];
            entry = ((aheadVisited >> ((direction + 1) & 3)) & 1) ? 3 : 0;
        }

        const Transition t = outlineDirectionTables.transitions[block][entry];
        if (t.move < 0)
            return false;
        const Offset move = outlineDirectionTables.window[direction][t.move];
        row += move.row;
        column += move.column;
        direction = (direction + t.turn) & 3;
        return true;
    }

    std::int32_t originRow_;
    std::int32_t originColumn_;
    int rows_;
    int columns_;
    const Label* labels_;
    std::ptrdiff_t labelRowStride_;
    std::ptrdiff_t labelColumnStride_;
    std::ptrdiff_t labelOffset_[4][4];
    std::ptrdiff_t visitedOffset_[4][4];
    // Bit d of a pixel's byte is set once the state (pixel, d) has been walked.
    std::vector<std::uint8_t> visited_;
};

// The rectangle grown by one pixel, once the labels are known to cover it with a uniform frame.
template <typename Label>
IndexRect checkedFrame(const blitz::Array<Label, 2>& labels, const IndexRect& rect)
{
    const IndexRect framed = dilateRect(rect, IndexRect(0, 0, 1, 1));
    if (intersectRect(framed, domainOf(labels)) != framed)
        throw std::invalid_argument("outline tracing: the labels do not cover the rectangle and its frame");
    const Label frameValue = labels(framed.lboundRow, framed.lboundColumn);
    for (std::int32_t c = framed.lboundColumn; c <= framed.uboundColumn; ++c)
        if (labels(framed.lboundRow, c) != frameValue || labels(framed.uboundRow, c) != frameValue)
            throw std::invalid_argument("outline tracing: the frame around the rectangle is not uniform");
    for (std::int32_t r = framed.lboundRow; r <= framed.uboundRow; ++r)
        if (labels(r, framed.lboundColumn) != frameValue || labels(r, framed.uboundColumn) != frameValue)
            throw std::invalid_argument("outline tracing: the frame around the rectangle is not uniform");
    return framed;
}

} // namespace

void traceOutlines(std::vector<OutlineRecord>& records, const blitz::Array<std::int32_t, 2>& labels,
                   const IndexRect& rect, ProgressSpan span)
{
    if (rect.empty())
        return;
    CrackTracer<std::int32_t> tracer(labels, checkedFrame(labels, rect));
    tracer.scan(span, [&](std::int32_t right, std::int32_t left, int row, int column, int direction) {
        OutlineRecord& record = records.emplace_back(OutlineRecord{right, left, {}});
        if (tracer.traceOutline(record.points, row, column, direction) == OutlineEnd::Open)
            std::swap(record.rightLabel, record.leftLabel);
    });
}

void traceOutlines(std::vector<IntPolyline>& outlines, const blitz::Array<std::uint8_t, 2>& labels,
                   const IndexRect& rect, ProgressSpan span)
{
    if (rect.empty())
        return;
    CrackTracer<std::uint8_t> tracer(labels, checkedFrame(labels, rect));
    tracer.scan(span, [&](std::uint8_t, std::uint8_t, int row, int column, int direction) {
        tracer.traceOutline(outlines.emplace_back(), row, column, direction);
    });
}
