// Small gradient images with a one-pixel frame for the pixel floods.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <vector>

#include "engine/analysis/watershed/PixelFloodGrid.h"
#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"

// The interior starts at row 10, column 20 so that tests see image coordinates, not offsets.
inline constexpr std::int32_t kFirstRow = 10;
inline constexpr std::int32_t kFirstColumn = 20;

struct FloodGrid {
    IndexRect interior;
    blitz::Array<GradientRecord, 2> image;  // interior and frame
    blitz::Array<std::int32_t, 2> labels;   // interior -1, frame `frameLabel`

    // The interior gets byte `byte` from `values` (rows of columns), the frame byte 0 everywhere.
    FloodGrid(const std::vector<std::vector<int>>& values, int byte, std::int32_t frameLabel)
        : interior(kFirstRow, kFirstColumn, kFirstRow + std::int32_t(values.size()) - 1,
                   kFirstColumn + std::int32_t(values.front().size()) - 1)
    {
        const IndexRect framed = dilateRect(interior, IndexRect(0, 0, 1, 1));
        const blitz::TinyVector<int, 2> base(framed.lboundRow, framed.lboundColumn);
        const blitz::TinyVector<int, 2> extent(int(framed.rows()), int(framed.columns()));
        image.resize(extent);
        image.reindexSelf(base);
        image = GradientRecord(0, 0, 0);
        labels.resize(extent);
        labels.reindexSelf(base);
        labels = -1;
        fillOutsideRect(labels, interior, frameLabel);
        for (std::size_t r = 0; r < values.size(); ++r)
            for (std::size_t c = 0; c < values[r].size(); ++c)
                image(kFirstRow + int(r), kFirstColumn + int(c))[byte] = std::uint8_t(values[r][c]);
    }

    IndexPoint at(int r, int c) const { return IndexPoint{kFirstRow + r, kFirstColumn + c}; }

    std::vector<std::vector<std::int32_t>> interiorLabels() const
    {
        std::vector<std::vector<std::int32_t>> out;
        for (int r = interior.lboundRow; r <= interior.uboundRow; ++r) {
            out.emplace_back();
            for (int c = interior.lboundColumn; c <= interior.uboundColumn; ++c)
                out.back().push_back(labels(r, c));
        }
        return out;
    }
};
