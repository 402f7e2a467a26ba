// The discs of Blend pixels that the automatic fills lay along a border: each about as wide
// as the local edge width the analysis found at its centre, scaled by the caller's factor.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/base/IndexRect.h"
#include "engine/base/NeighbourCollector.h"

struct BlendDisc {
    IndexPoint centre;
    float radius;       // edge width x 0.5 x factor + 0.49
    std::int32_t reach; // the radius truncated toward zero

    // `area` is the rectangle every box of the disc is clipped to. A reach beyond the area's
    // size is cut to one that clips alike, so that no factor (huge, infinite or not a number)
    // can overflow a box or make the truncation undefined.
    BlendDisc(IndexPoint c, std::uint8_t edgeWidth, float factor, const IndexRect& area)
        : centre(c), radius(float(edgeWidth) * 0.5f * factor + 0.49f)
    {
        const auto limit = std::int32_t(std::max(area.rows(), area.columns()) + 2);
        if (radius >= float(limit))
            reach = limit;
        else if (!(radius > -float(limit)))
            reach = -limit;
        else
            reach = std::int32_t(radius);
    }

    bool covers(std::int32_t row, std::int32_t column) const
    {
        const std::int64_t dy = std::int64_t(row) - centre.row;
        const std::int64_t dx = std::int64_t(column) - centre.column;
        return float(dy * dy + dx * dx) <= radius * radius;
    }
};
