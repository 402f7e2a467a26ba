#include "engine/blending/RegionBand.h"

#include "engine/base/RowBands.h"
#include "engine/blending/BandColourEstimation.h"
#include "engine/blending/StatusFormulas.h"

namespace {

constexpr int kSetUpBandRows = 64;

bool reportsAfterRow(int row) { return (row & 511) == 0; }

// The labels, the seeded distances and the session image's colours over r, in bands of rows
// side by side; the frame outside r is set up by the caller.
void setUpBand(const blitz::Array<ImagePixel8, 2>& sessionImage, const StatusArray& status, StatusByte referenceClass,
               const IndexRect& r, ByteArray& labels, blitz::Array<std::int32_t, 2>& distance,
               blitz::Array<Rgb8, 2>& colour)
{
    forEachRowBand(r.lboundRow, r.uboundRow, kSetUpBandRows, [&](int, int firstRow, int lastRow) {
        const IndexRect rows(firstRow, r.lboundColumn, lastRow, r.uboundColumn);
        bandLabels(viewOf(labels, rows), viewOf(status, rows), referenceClass);
        seedChamferDistance(viewOf(distance, rows), viewOf(labels, rows));
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
                const ImagePixel8& p = sessionImage(i, j);
                colour(i, j) = Rgb8(p[0], p[1], p[2]);
            }
    });
}

} // namespace

blitz::Array<Rgb8, 2> buildRegionBand(const blitz::Array<ImagePixel8, 2>& sessionImage, const StatusArray& status,
                                      StatusByte referenceClass, float edgeSmoothness, ProgressSpan span)
{
    const IndexRect r = domainOf(status);
    if (r.empty())
        return {};
    // The two-pixel frame of excluded, unreached pixels lets the sweeps and the relaxation
    // read every neighbour without a bounds test, and never copies a colour from outside r.
    const IndexRect g = dilateRect(r, IndexRect(0, 0, 2, 2));
    const blitz::Range frameRows(g.lboundRow, g.uboundRow);
    const blitz::Range frameColumns(g.lboundColumn, g.uboundColumn);

    ByteArray labels(frameRows, frameColumns);
    fillSliceOutsideRect(labels, r, kBandExcluded);
    blitz::Array<std::int32_t, 2> distance(frameRows, frameColumns);
    fillSliceOutsideRect(distance, r, kChamferUnreached);
    blitz::Array<Rgb8, 2> colour(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    setUpBand(sessionImage, status, referenceClass, r, labels, distance, colour);

    const float rows = float(r.rows());
    for (int i = r.lboundRow; i <= r.uboundRow; ++i) {
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j)
            chamferColourPass<ChamferSweep::Forward>(i, j, distance, colour);
        if (reportsAfterRow(i))
            span.set(float(i - r.lboundRow) / rows);
    }
    for (int i = r.uboundRow; i >= r.lboundRow; --i) {
        for (int j = r.uboundColumn; j >= r.lboundColumn; --j)
            chamferColourPass<ChamferSweep::Backward>(i, j, distance, colour);
        if (reportsAfterRow(i))
            span.set(float(r.uboundRow - i) / rows);
    }

    relaxColours(colour, labels, r, relaxSweepCount(edgeSmoothness));
    return colour;
}
