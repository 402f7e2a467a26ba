/*
 * Gives a flood unchecked access to its image and labels, and lists the pixels it has to fill. The
 * constructor checks that the image covers the labels, and collecting the points checks the frame,
 * so both must succeed before neighbours are addressed.
 */
#include "engine/analysis/watershed/PixelFloodGrid.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "engine/analysis/watershed/FloodGraph.h"

namespace {

bool covers(const IndexRect& outer, const IndexRect& inner)
{
    // An empty label array counts as covered by any image.
    return inner.empty() || intersectRect(outer, inner) == inner;
}

} // namespace

PixelFloodGrid::PixelFloodGrid(const blitz::Array<GradientRecord, 2>& image, const blitz::Array<std::int32_t, 2>& labels)
    : imageZero_(image.dataZero()),
      imageRowStride_(image.stride(0)),
      imageColumnStride_(image.stride(1)),
      labelZero_(const_cast<std::int32_t*>(labels.dataZero())),
      labelRowStride_(labels.stride(0)),
      labelColumnStride_(labels.stride(1)),
      labelDomain_(domainOf(labels))
{
    if (!covers(domainOf(image), labelDomain_))
        throw std::invalid_argument("flood image does not cover its label array");
}

std::int32_t PixelFloodGrid::safeStepOffset(std::int32_t offset)
{
    // A byte is at most 255, so a margin of 256 at both ends keeps byte + offset within 32 bits.
    return std::clamp(offset, std::numeric_limits<std::int32_t>::min() + 256, std::numeric_limits<std::int32_t>::max() - 256);
}

void PixelFloodGrid::collectPoints(std::vector<IndexPoint>& points, int heightByte) const
{
    // A counting sort: heights are bytes, and equal heights stay in storage order.
    std::array<std::size_t, 257> start{};
    const IndexRect& d = labelDomain_;
    for (std::int32_t r = d.lboundRow; r <= d.uboundRow; ++r)
        for (std::int32_t c = d.lboundColumn; c <= d.uboundColumn; ++c) {
            const IndexPoint p{r, c};
            if (label(p) != kUnlabelled)
                continue;
            if (r == d.lboundRow || r == d.uboundRow || c == d.lboundColumn || c == d.uboundColumn)
                throw std::invalid_argument("unlabelled pixel on the frame of the flood");
            // Counts go one slot past the height's own, 255 - height, so the running sum leaves
            // each slot holding the number of higher pixels. Heights 7, 9, 7 put 9 at index 0 and
            // the two 7s at 1 and 2.
            ++start[256 - byte(p, heightByte)];
        }
    for (std::size_t h = 1; h < start.size(); ++h)
        start[h] += start[h - 1];
    points.assign(start[256], IndexPoint{});
    // The border can be left out, as the first pass threw if it held an unlabelled pixel.
    for (std::int32_t r = d.lboundRow + 1; r < d.uboundRow; ++r)
        for (std::int32_t c = d.lboundColumn + 1; c < d.uboundColumn; ++c) {
            const IndexPoint p{r, c};
            if (label(p) == kUnlabelled)
                points[start[255 - byte(p, heightByte)]++] = p;
        }
}
