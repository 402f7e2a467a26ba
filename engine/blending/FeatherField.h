// The signed distance field that forced-edge feathering draws its polylines into: one
// fixed-point value per output pixel, the signed distance to the nearest stamped stroke part
// in units of that stroke's feather width, positive on the Keep side.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/NeighbourCollector.h"
#include "engine/blending/ForcedEdgeStroke.h"

class FeatherField {
public:
    // A value of kUnit is one feather width; kUnset marks a pixel no stroke has reached.
    static constexpr float kUnit = 8192.0f;
    static constexpr std::int16_t kUnset = -32768;

    // All of `domain` unset.
    explicit FeatherField(const IndexRect& domain);

    const IndexRect& domain() const { return domain_; }
    std::int16_t at(int row, int column) const { return values_(row, column); }
    // The pixels that have left the unset state, each once, in the order they were reached.
    const std::vector<IndexPoint>& touched() const { return touched_; }

    // Stores `value` at the pixel when its magnitude is below that of the value there (the
    // unset marker counting as 32768): the nearer stroke part wins, and of equal ones the
    // first. The magnitude is compared before narrowing, so 32768 is never stored.
    void offer(int row, int column, int value);

private:
    IndexRect domain_;
    blitz::Array<std::int16_t, 2> values_;
    std::vector<IndexPoint> touched_;
};

// The pixels within rows trunc(a.row)..trunc(b.row) and the like columns (either order),
// grown by ceil(reach) on every side and clipped to `domain`.
IndexRect reachBox(StrokePoint a, StrokePoint b, float reach, const IndexRect& domain);

// A segment's length, unit direction u, and the normal m = side x (-u.column, u.row) that
// points to the Keep side for side +1 or -1. The direction is not finite for length 0.
struct SegmentFrame {
    float length;
    float uRow, uColumn;
    float mRow, mColumn;
};
SegmentFrame segmentFrame(StrokePoint from, StrokePoint to, int side);

// The half-width of the band a stroke of feather width `width` stamps: at least two
// workspace rows, at most four widths.
float featherReach(float width, float rowScale);

// Stamps the pixels whose centres lie beside the segment p0..p1 (between the perpendiculars
// at its ends) and nearer to it than `reach`, with their signed distance over `width`;
// `side` (+1 or -1) says whether the Keep side lies along the segment's left normal.
void stampSegment(FeatherField& field, float width, float reach, int side, StrokePoint p0, StrokePoint p1);

// Fills the wedge on the outer side of the turn at `vertex` with the distance to the vertex,
// signed for that side; a straight vertex stamps nothing.
void stampDisc(FeatherField& field, float width, float reach, int side, StrokePoint previous, StrokePoint vertex,
               StrokePoint next);
