// The outline list a session publishes in its LmSession record.
#pragma once

#include "engine/api/LmEngine.h"

#include <vector>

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
