// Lists the edge or diagonal neighbours of a pixel that lie inside a clipping rectangle,
// reusing one point list for every pixel an algorithm visits.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/IndexPoint.h"
#include "engine/base/IndexRect.h"

class NeighbourCollector {
public:
    // The neighbours found by the last collecting call, in the fixed order of that call.
    std::vector<IndexPoint> points;
    IndexRect bounds;

    // Reserves room for four neighbours so that no collecting call allocates.
    explicit NeighbourCollector(const IndexRect& clip) : bounds(clip) { points.reserve(4); }

    // Up, left, down, right. `p` must lie inside `bounds`, so only the moved coordinate of a
    // candidate needs a test.
    void collectEdgeNeighbours(const IndexPoint& p)
    {
        points.clear();
        if (p.row > bounds.lboundRow)
            points.push_back({p.row - 1, p.column});
        if (p.column > bounds.lboundColumn)
            points.push_back({p.row, p.column - 1});
        if (p.row < bounds.uboundRow)
            points.push_back({p.row + 1, p.column});
        if (p.column < bounds.uboundColumn)
            points.push_back({p.row, p.column + 1});
    }

    // Up-left, up-right, down-left, down-right (rows growing downwards).
    void collectDiagonalNeighbours(const IndexPoint& p)
    {
        points.clear();
        const bool up = p.row > bounds.lboundRow;
        const bool down = p.row < bounds.uboundRow;
        const bool left = p.column > bounds.lboundColumn;
        const bool right = p.column < bounds.uboundColumn;
        if (up && left)
            points.push_back({p.row - 1, p.column - 1});
        if (up && right)
            points.push_back({p.row - 1, p.column + 1});
        if (down && left)
            points.push_back({p.row + 1, p.column - 1});
        if (down && right)
            points.push_back({p.row + 1, p.column + 1});
    }
};
