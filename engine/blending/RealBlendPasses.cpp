// The engine's own blending passes behind the driver's seam, one binding per output format.
#include "engine/blending/ForcedEdgeFeathering.h"
#include "engine/blending/GenerateMask.h"
#include "engine/blending/MembraneOctavesBlend.h"
#include "engine/blending/palette/ChoicesBlend.h"

namespace {

// Adapts the palette, Membrane/Octaves and forced-edge passes to the signatures that BlendPasses
// holds, and hands the three out as one bundle per output format. The adapters keep no state: each
// rearranges its arguments, forwards the progress span and returns the pass's int result. The
// format is fixed at compile time, and one without a PaletteFormatOf specialization does not
// compile.
template <typename Format>
struct PaletteFormatOf;
template <>
struct PaletteFormatOf<Output8> {
    using type = orvane::matting::PaletteFormat8;
};
template <>
struct PaletteFormatOf<Output16> {
    using type = orvane::matting::PaletteFormat16;
};
template <>
struct PaletteFormatOf<Output16Half> {
    using type = orvane::matting::PaletteFormat16Half;
};

template <typename Format>
int choices(const typename BlendPasses<Format>::Image& output, const typename BlendPasses<Format>::Image& source,
            const BlendPassInputs& inputs, const BlendRegion& region, ProgressSpan span)
{
    // Only the two palette parameters come from `region`; the rectangle to blend is
    // inputs.regionRect.
    const orvane::matting::PaletteBlendParams params{inputs.scale.rows, inputs.scale.columns, region.keepPaletteParam,
                                                     region.deletePaletteParam};
    return orvane::matting::choicesBlend<typename PaletteFormatOf<Format>::type>(output, source, inputs.status,
                                                                                inputs.regionRect, params, span);
}

template <typename Format>
int blend(const typename BlendPasses<Format>::Image& output, const typename BlendPasses<Format>::Image& source,
          const typename BlendPasses<Format>::Image& workingColour, const BlendPassInputs& inputs, BlendMethod method,
          ProgressSpan span)
{
    // An empty working colour image means the session image stands in for it.
    if (workingColour.numElements() != 0)
        return membraneOctavesBlend<Format>(output, source, workingColour, inputs, method, span);
    // The branch must be `if constexpr`: the session image has 8-bit pixels, so each call fits
    // only its own formats' array types.
    if constexpr (std::is_same_v<Format, Output8>)
        return membraneOctavesBlend<Format>(output, source, inputs.sessionImage, inputs, method, span);
    else
        return membraneOctavesBlendFrom8<Format>(output, source, inputs.sessionImage, inputs, method, span);
}

template <typename Format>
int feather(const typename BlendPasses<Format>::Image& output, const typename BlendPasses<Format>::Image& source,
            const StatusArray& status, ScalePair scale, const std::vector<ForcedEdgeStroke>& strokes,
            float opaqueThreshold, ProgressSpan span)
{
    return featherForcedEdges<Format>(opaqueThreshold, output, source, status, scale, strokes, span);
}

} // namespace

template <typename Format>
BlendPasses<Format> realBlendPasses()
{
    // Initialised by position, so the order must follow the members of BlendPasses.
    return {choices<Format>, blend<Format>, feather<Format>};
}

// The template body is visible only here, so each format other sources link against needs its
// instantiation.
template BlendPasses<Output8> realBlendPasses<Output8>();
template BlendPasses<Output16> realBlendPasses<Output16>();
template BlendPasses<Output16Half> realBlendPasses<Output16Half>();
