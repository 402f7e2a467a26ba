// Small helpers shared by the blend pass, band and feathering tests.
#pragma once

#include <blitz/array.h>

#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"

template <typename T>
blitz::Array<T, 2> arrayOver(const IndexRect& r)
{
    return blitz::Array<T, 2>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// Records every reported position; throws the cancel exception at the chosen report.
struct ProgressRecorder : orvane::utility::IiUI {
    std::vector<float> positions;
    int cancelAtReport = 0; // 1-based; 0 never cancels
    void setProgress(float position, const char*) override
    {
        positions.push_back(position);
        if (int(positions.size()) == cancelAtReport)
            throw LmExCancel();
    }
};
