#include "engine/blending/RegionBand.h"

#include "engine/blending/BandColourEstimation.h"
#include "engine/blending/StatusFormulas.h"

namespace {

bool reportsAfterRow(int row) { return (row & 511) == 0; }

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
    bandLabels(viewOf(labels, r), status, referenceClass);

    blitz::Array<std::int32_t, 2> distance(frameRows, frameColumns);
    seedChamferDistance(distance, labels);

    blitz::Array<Rgb8, 2> colour(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    for (int i = r.lboundRow; i <= r.uboundRow; ++i)
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
            const ImagePixel8& p = sessionImage(i, j);
            colour(i, j) = Rgb8(p[0], p[1], p[2]);
        }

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
