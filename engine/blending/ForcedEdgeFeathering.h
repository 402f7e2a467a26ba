// Feathers the forced edges into the cut-out: for every polyline it decides from the mask
// statuses which side is the object, then writes an alpha that rises smoothly from fully
// transparent one feather width on the Delete side to fully opaque one width on the Keep
// side, with the input colour, and fades that ramp out over one width beyond the ends of an
// open polyline into what the blending methods wrote there.
#pragma once

#include <blitz/array.h>

#include <vector>

#include "engine/base/OutputFormat.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendPassInputs.h"
#include "engine/blending/ForcedEdgeStroke.h"

// `strokes` are in output coordinates (the driver scales the width by the row scale and puts
// each workspace vertex at its pixel's centre); `output` and `input` share one domain in
// output coordinates; `status` is the workspace status array, read for the side decision
// only. Only pixels whose input alpha reaches `opaqueThreshold` of white are changed.
// Returns 0 when at least one stroke was drawn (whether or not it met the output), 1 when
// there were none or every stroke was skipped (fewer than two points, all points equal, or
// no side found). Reports its progress to `span`.
template <typename Format>
int featherForcedEdges(float opaqueThreshold, blitz::Array<typename Format::Pixel, 2> output,
                       const blitz::Array<typename Format::Pixel, 2>& input, const StatusArray& status,
                       ScalePair scale, const std::vector<ForcedEdgeStroke>& strokes, ProgressSpan span = {});

extern template int featherForcedEdges<Output8>(float, blitz::Array<ImagePixel8, 2>,
                                                const blitz::Array<ImagePixel8, 2>&, const StatusArray&, ScalePair,
                                                const std::vector<ForcedEdgeStroke>&, ProgressSpan);
extern template int featherForcedEdges<Output16>(float, blitz::Array<ImagePixel16, 2>,
                                                 const blitz::Array<ImagePixel16, 2>&, const StatusArray&, ScalePair,
                                                 const std::vector<ForcedEdgeStroke>&, ProgressSpan);
extern template int featherForcedEdges<Output16Half>(float, blitz::Array<ImagePixel16, 2>,
                                                     const blitz::Array<ImagePixel16, 2>&, const StatusArray&,
                                                     ScalePair, const std::vector<ForcedEdgeStroke>&, ProgressSpan);
