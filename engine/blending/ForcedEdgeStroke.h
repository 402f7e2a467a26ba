// One forced edge as mask generation feathers it.
#pragma once

#include <vector>

struct StrokePoint {
    float row;
    float column;
    bool operator==(const StrokePoint&) const = default;
};

struct ForcedEdgeStroke {
    // The feather width: the distance over which the alpha ramps from the line to fully
    // opaque on the Keep side and to fully transparent on the Delete side.
    float width = 0.0f;
    // The polyline's distinct consecutive vertices; closed when the last equals the first.
    std::vector<StrokePoint> points;
};
