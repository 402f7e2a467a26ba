// The outline list a session publishes in its LmSession record.
#pragma once

#include "engine/analysis/outlines/Polyline.h"
#include "engine/api/LmEngine.h"

#include <vector>

// Traced (row, column) polylines as the record carries them: x (column) then y (row).
template <typename T>
std::vector<std::vector<float>> publishedPoints(const std::vector<std::vector<PolylinePoint<T>>>& traced)
{
    std::vector<std::vector<float>> outlines;
    outlines.reserve(traced.size());
    for (const std::vector<PolylinePoint<T>>& line : traced) {
        std::vector<float>& points = outlines.emplace_back();
        points.reserve(2 * line.size());
        for (const PolylinePoint<T>& p : line) {
            points.push_back(float(p.column));
            points.push_back(float(p.row));
        }
    }
    return outlines;
}

class SessionOutlines {
public:
    // Each outline is a list of (x, y) float pairs. Replaces the published list and points
    // the record's `outlines` and `outlineCount` at the new one. Throws std::bad_alloc,
    // leaving the previous list published.
    void publish(LmSession& record, std::vector<std::vector<float>> outlines);

private:
    std::vector<std::vector<float>> points_;
    std::vector<LmOutline> records_;
};
