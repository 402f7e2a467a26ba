// What the two pixel floods share: pixel positions, the image and label arrays they read and
// write through raw pointers, and the ordering of the unlabelled pixels.
#pragma once

#include <blitz/array.h>

#include <compare>
#include <cstdint>
#include <vector>

#include "engine/base/IndexPoint.h"
#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"

// Raw access to a three-byte image and the label array flooded over it. The label array marks
// the pixels to flood with -1 and must hold a label in every cell of its border (the frame), so
// a flood never steps outside it; the image must cover the label array. Both are checked, so
// the flood itself addresses neighbours without bounds tests.
class PixelFloodGrid {
public:
    // Throws std::invalid_argument when the image does not cover the labels.
    PixelFloodGrid(const blitz::Array<GradientRecord, 2>& image, const blitz::Array<std::int32_t, 2>& labels);

    std::int32_t label(IndexPoint p) const { return labelZero_[p.row * labelRowStride_ + p.column * labelColumnStride_]; }
    void setLabel(IndexPoint p, std::int32_t label) { labelZero_[p.row * labelRowStride_ + p.column * labelColumnStride_] = label; }
    std::uint8_t byte(IndexPoint p, int k) const { return imageZero_[p.row * imageRowStride_ + p.column * imageColumnStride_][k]; }
    const IndexRect& labelDomain() const { return labelDomain_; }

    // A step offset so far out that byte + offset could overflow acts like the nearest safe
    // one: heights are bytes, so the flood cannot tell them apart.
    static std::int32_t safeStepOffset(std::int32_t offset);

    // The unlabelled pixels, highest byte `heightByte` first, equal heights in storage order.
    // Throws std::invalid_argument when one lies on the border of the label array.
    void collectPoints(std::vector<IndexPoint>& points, int heightByte) const;

private:
    const GradientRecord* imageZero_;
    std::ptrdiff_t imageRowStride_;
    std::ptrdiff_t imageColumnStride_;
    std::int32_t* labelZero_;
    std::ptrdiff_t labelRowStride_;
    std::ptrdiff_t labelColumnStride_;
    IndexRect labelDomain_;
};

// The node side of a pixel flood whose height is byte `HeightByte` of a pixel.
template <int HeightByte>
class PixelGraphNodes : public PixelFloodGrid {
public:
    using Node = IndexPoint;
    using Priority = std::int32_t;
    using PixelFloodGrid::PixelFloodGrid;

    void collectPoints(std::vector<Node>& points) const { PixelFloodGrid::collectPoints(points, HeightByte); }
    Priority height(Node p) const { return byte(p, HeightByte); }
};
