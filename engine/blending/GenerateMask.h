// Generate mask: turns a session's statuses into the cut-out over a region of interest. It
// completes a one-sided mask with Auto fill, settles the two degenerate cases at once (no
// Delete: the source; Delete without Keep: fully transparent), otherwise runs the blending
// methods Choices, Membrane and Octaves in that order, each on the pixels the earlier ones
// left, and feathers the forced edges into the alpha.
//
// The methods are reached through BlendPasses, so that tests can watch the order and the
// marks the driver gives them; realBlendPasses() binds the engine's own passes.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <blitz/array.h>

#include "engine/base/IndexRect.h"
#include "engine/base/OutputFormat.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendPassInputs.h"
#include "engine/blending/BlendRegion.h"
#include "engine/blending/ForcedEdgeStroke.h"

class ClassificationState;

// Results of generateMask; the Generate mask entry point answers with them as they are.
inline constexpr int kMaskGenerated = 0;
inline constexpr int kNothingToGenerate = 1; // empty region of interest
// A blending method gave up (a colour palette came out empty): the statuses are as they were
// before the call and the output must not be used.
inline constexpr int kBlendMethodFailed = 4;

// The undo groups a region-of-interest run may record before it takes them back.
inline constexpr std::int32_t kLocalUndoCapacity = 100;

template <typename Format>
struct BlendPasses {
    using Image = blitz::Array<typename Format::Pixel, 2>;
    // The palette method over inputs.regionRect with the record's palette sizes. Non-zero
    // when it gave up, having written nothing.
    std::function<int(const Image& output, const Image& source, const BlendPassInputs& inputs,
                      const BlendRegion& region, ProgressSpan span)>
        choices;
    // Membrane or Octaves over inputs.regionRect. `workingColour` is the source itself when it
    // has the session image's extents, else empty and the session image stands in.
    std::function<int(const Image& output, const Image& source, const Image& workingColour,
                      const BlendPassInputs& inputs, BlendMethod method, ProgressSpan span)>
        blend;
    // Draws the strokes (in output coordinates) into the output's alpha.
    std::function<int(const Image& output, const Image& source, const StatusArray& status, ScalePair scale,
                      const std::vector<ForcedEdgeStroke>& strokes, float opaqueThreshold, ProgressSpan span)>
        feather;
};

template <typename Format>
BlendPasses<Format> realBlendPasses();

// What the caller asks of one run besides the images and the statuses.
struct MaskRequest {
    std::optional<IndexRect> rect; // status coordinates; none for the session's whole image
    ScalePair scale;               // output pixels per status pixel
    float blendWidth = 0.0f;       // "Blend Mask Width", handed to Auto fill
    float blendRatio = 0.0f;       // the image's "Intelligent Blending", 0..1
};

// `output` (written) and `source` (read) are indexed in output coordinates; `status` is the
// session's status array in image coordinates, and the session image of `state` lies inside
// it. Regions are clipped to the status array before use. When a region is the command's
// target, `regions` keeps that record alone; the strokes are left in output coordinates.
// Returns kMaskGenerated, kNothingToGenerate or kBlendMethodFailed. Pixels no pass writes keep
// what `output` held. On an exception (LmExCancel, std::bad_alloc, any other) every status
// change of the run is taken back before it passes on.
template <typename Format>
int generateMask(ClassificationState& state, const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, StatusArray& status,
                 const MaskRequest& request, std::vector<ForcedEdgeStroke>& strokes,
                 std::vector<BlendRegion>& regions, ProgressSpan span, const BlendPasses<Format>& passes);

// A blend ratio held to 0..1; NaN gives 0.
float clampedBlendRatio(float ratio);
