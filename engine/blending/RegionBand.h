// The Membrane method's estimate of the pure foreground or background colour at every pixel
// of a rectangle: pixels of the reference class keep their colour, every other pixel takes
// the colour of the nearest reference pixel, and the band pixels (in the running pass, not
// settled, not of the class) are then smoothed by over-relaxation.
#pragma once

#include <blitz/array.h>

#include "engine/base/PixelStatus.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendElements.h"

// The colour estimate over the domain of `status` (a view keeping image indices) for class
// bit `referenceClass` (Keep 0x02 for the foreground, Delete 0x04 for the background). Only
// the red, green and blue of `sessionImage` within that domain are read. The number of
// relaxation sweeps follows `edgeSmoothness` (0..1). The set-up, the two propagation sweeps and
// the relaxation share `span` in proportion to their cost, each reporting the share of its rows
// done while its workers run and its end when done; a cancel thrown from it passes through.
blitz::Array<Rgb8, 2> buildRegionBand(const blitz::Array<ImagePixel8, 2>& sessionImage, const StatusArray& status,
                                      StatusByte referenceClass, float edgeSmoothness, ProgressSpan span);
