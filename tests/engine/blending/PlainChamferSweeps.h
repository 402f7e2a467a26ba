// The band estimate's two chamfer sweeps as plain raster loops over a domain, for tests.
#pragma once

#include "engine/blending/BandColourEstimation.h"

inline void plainChamferSweeps(const IndexRect& domain, blitz::Array<std::int32_t, 2>& distance,
                               blitz::Array<Rgb8, 2>& colour)
{
    for (int i = domain.lboundRow; i <= domain.uboundRow; ++i)
        for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j)
            chamferColourPass<ChamferSweep::Forward>(i, j, distance, colour);
    for (int i = domain.uboundRow; i >= domain.lboundRow; --i)
        for (int j = domain.uboundColumn; j >= domain.lboundColumn; --j)
            chamferColourPass<ChamferSweep::Backward>(i, j, distance, colour);
}
