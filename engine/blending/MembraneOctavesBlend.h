// The blend pass of the Membrane and Octaves methods: for every output pixel of the region
// whose nearest workspace pixel is in the pass, plain Keep (input colour, opaque), plain
// Delete (black, transparent) or a mix whose transparency combines a feathered geometric
// estimate with the pixel's position between a foreground and a background colour estimate;
// the mix is written with the background share taken out of its colour.
//
// Membrane estimates the two colours with region bands (buildRegionBand) of the session
// image, Octaves with octave pyramids of the Keep and Delete boundary colours of
// `workingColour`. See BlendPassInputs.h for what the driver prepares.
#pragma once

#include <blitz/array.h>

#include "engine/base/OutputFormat.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/Progress.h"
#include "engine/blending/BlendPassInputs.h"

// The part of the pass's span that the colour estimates take before the rows are blended:
// Membrane's bands take far longer than the blending, Octaves' pyramids a little less.
constexpr float estimatesEnd(BlendMethod method) { return method == BlendMethod::Membrane ? 0.8f : 0.4f; }

// `output` and `input` share one domain in output coordinates (image indices). For Octaves,
// `workingColour` is a four-channel image of the format's samples covering the context
// rectangle in workspace coordinates; Membrane does not read it. `method` is Membrane or
// Octaves. Returns 0. Cancels thrown by the progress receiver, and out-of-memory, pass
// through; pixels written before stay written.
template <typename Format>
int membraneOctavesBlend(blitz::Array<typename Format::Pixel, 2> output,
                         const blitz::Array<typename Format::Pixel, 2>& input,
                         const blitz::Array<typename Format::Pixel, 2>& workingColour, const BlendPassInputs& inputs,
                         BlendMethod method, ProgressSpan span);

extern template int membraneOctavesBlend<Output8>(blitz::Array<ImagePixel8, 2>, const blitz::Array<ImagePixel8, 2>&,
                                                  const blitz::Array<ImagePixel8, 2>&, const BlendPassInputs&,
                                                  BlendMethod, ProgressSpan);
extern template int membraneOctavesBlend<Output16>(blitz::Array<ImagePixel16, 2>, const blitz::Array<ImagePixel16, 2>&,
                                                   const blitz::Array<ImagePixel16, 2>&, const BlendPassInputs&,
                                                   BlendMethod, ProgressSpan);
extern template int membraneOctavesBlend<Output16Half>(blitz::Array<ImagePixel16, 2>,
                                                       const blitz::Array<ImagePixel16, 2>&,
                                                       const blitz::Array<ImagePixel16, 2>&, const BlendPassInputs&,
                                                       BlendMethod, ProgressSpan);

// The same for a 16-bit format whose input image does not have the workspace's extents: the
// 8-bit `workingColour` (the session image) is widened to the format's samples, keeping its
// indices, and stands in for the working colour image.
template <typename Format>
int membraneOctavesBlendFrom8(blitz::Array<ImagePixel16, 2> output, const blitz::Array<ImagePixel16, 2>& input,
                              const blitz::Array<ImagePixel8, 2>& workingColour, const BlendPassInputs& inputs,
                              BlendMethod method, ProgressSpan span);

extern template int membraneOctavesBlendFrom8<Output16>(blitz::Array<ImagePixel16, 2>,
                                                        const blitz::Array<ImagePixel16, 2>&,
                                                        const blitz::Array<ImagePixel8, 2>&, const BlendPassInputs&,
                                                        BlendMethod, ProgressSpan);
extern template int membraneOctavesBlendFrom8<Output16Half>(blitz::Array<ImagePixel16, 2>,
                                                            const blitz::Array<ImagePixel16, 2>&,
                                                            const blitz::Array<ImagePixel8, 2>&,
                                                            const BlendPassInputs&, BlendMethod, ProgressSpan);
