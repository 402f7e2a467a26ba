// What the Generate mask driver hands every Membrane or Octaves blend pass.
//
// Before each pass the driver must have:
// - filled `distances` for the whole area (keepDeleteDistances) and `blendRatio` (255 x the
//   standard-blend value under each pixel) over at least the region rectangle;
// - given the pass's pixels the in-pass mark 0x80 over the region rectangle (markRegionPass
//   or orStatusBits), with the settled mark 0x40 on pixels an earlier pass blended or that
//   lie outside the command's own region;
// - clipped the region rectangle to the area, which lies inside the status array, and chosen
//   a context rectangle inside the status array that contains the region rectangle.
// After the pass it settles the remaining 0x80 marks (retirePassMarks) over the same
// rectangle. The pass itself adds 0x40 to the marked pixels of each workspace row it has
// finished, so later passes leave them alone.
#pragma once

#include <blitz/array.h>

#include <cstdint>

#include "engine/base/IndexRect.h"
#include "engine/base/PixelTypes.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendElements.h"

// The blending methods, in the order the driver runs them.
enum class BlendMethod : std::int32_t { Choices = 0, Membrane = 1, Octaves = 2 };

// Output pixels per workspace pixel.
struct ScalePair {
    float rows = 1.0f;
    float columns = 1.0f;
};

struct BlendPassInputs {
    // The session's 8-bit working colour image, in workspace coordinates: the Membrane
    // method's band colours come from it.
    blitz::Array<ImagePixel8, 2> sessionImage;
    // Workspace statuses; the pass reads the class bits and marks, and adds 0x40.
    StatusArray status;
    IndexRect regionRect;  // the workspace pixels this pass blends
    IndexRect contextRect; // where the colour estimates are gathered
    ScalePair scale;
    blitz::Array<std::uint8_t, 2> blendRatio;
    blitz::Array<DistancePair, 2> distances;
    // Output pixels are written only where the input alpha reaches this fraction of white.
    float opaqueThreshold = 1.0f;
    // The Membrane region's Edge Smoothness, 0..1; the Octaves method ignores it.
    float edgeSmoothness = 0.0f;
};
