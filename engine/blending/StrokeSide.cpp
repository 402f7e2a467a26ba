/*
 * Walks outward from the middle of a segment along both normals at once and stops at the first
 * distance where the two statuses favour one side. probeAt reduces a position to flags, judge
 * turns a pair of them into a sign, and decideStrokeSide steps the distance.
 */
#include "engine/blending/StrokeSide.h"

#include "engine/base/IndexRect.h"
#include "engine/base/PixelStatus.h"
#include "engine/base/SafeConversion.h"
#include "engine/blending/FeatherField.h"

namespace {

struct Probe {
    bool inside;
    bool keep;
    bool remove;
};

Probe probeAt(const StatusArray& status, const IndexRect& domain, float row, float column)
{
    const int i = clampedTrunc(row);
    const int j = clampedTrunc(column);
    // Tested before the read, so status is never indexed outside its domain.
    if (!domain.contains(i, j))
        return {false, false, false};
    const StatusByte s = status(i, j);
    return {true, (s & LmStatusKeep) != 0, (s & LmStatusDelete) != 0};
}

// +1, -1, or 0 for no decision at this distance.
int judge(const Probe& p, const Probe& q)
{
    if (p.inside && q.inside) {
        if (p.keep && !q.keep)
            return 1;
        if (p.remove && !q.remove)
            return -1;
        if (q.keep && !p.keep)
            return -1;
        if (q.remove && !p.remove)
            return 1;
        return 0;
    }
    // Only one probe is still inside, so it decides alone; Delete there puts the Keep side
    // opposite.
    if (p.inside)
        return p.keep ? 1 : p.remove ? -1 : 0;
    return q.keep ? -1 : q.remove ? 1 : 0;
}

} // namespace

int decideStrokeSide(const StatusArray& status, StrokePoint a, StrokePoint b)
{
    const IndexRect domain = domainOf(status);
    const SegmentFrame left = segmentFrame(a, b, 1);
    const float nRow = left.mRow;
    const float nColumn = left.mColumn;
    const float midRow = (a.row + b.row) / 2.0f;
    const float midColumn = (a.column + b.column) / 2.0f;
    for (float k = 1.5f;; k += 1.0f) {
        const Probe p = probeAt(status, domain, midRow + k * nRow, midColumn + k * nColumn);
        const Probe q = probeAt(status, domain, midRow - k * nRow, midColumn - k * nColumn);
        // Ends a search in which no pair decides; the loop itself has no limit on k.
        if (!p.inside && !q.inside)
            return 0;
        if (const int side = judge(p, q); side != 0)
            return side;
    }
}
