// A progress receiver for the palette tests: records every reported position and can cancel
// at a chosen report.
#pragma once

#include <vector>

#include "engine/base/Progress.h"

struct PaletteProgressLog : orvane::utility::IiUI {
    std::vector<float> positions;
    int throwAt = -1; // the 1-based report that throws LmExCancel; none when -1

    void setProgress(float position, const char*) override
    {
        positions.push_back(position);
        if (int(positions.size()) == throwAt)
            throw LmExCancel{};
    }
};
