// Generate mask through the engine interface: the caller's images, patches and edges become
// engine arrays and records, the run works on a copy of the part of the output it may
// change, and that copy is written back only when the run succeeds.
#include <new>

#include "engine/api/GenerateMaskRecords.h"
#include "engine/api/OperationFrame.h"
#include "engine/base/Cancellation.h"
#include "engine/base/RowBands.h"
#include "engine/blending/GenerateMask.h"
#include "engine/session/MaskDomain.h"

// The run's code goes back to the caller unconverted, so these values must stay equal in pairs; a
// renumbering on either side stops the build here.
static_assert(kMaskGenerated == LmOk && kNothingToGenerate == LmNothingDone && kBlendMethodFailed == LmUnexpected);

namespace {

constexpr int kCopyBandRows = 64;

template <typename Format>
using PixelArray = blitz::Array<typename Format::Pixel, 2>;

// The caller's pixels in place, indexed from (0, 0).
template <typename Format>
PixelArray<Format> pixelsOf(const LmImage& image)
{
    using Pixel = typename Format::Pixel;
    // Rows are the first dimension. The byte stride becomes a step in pixels, so 4096 bytes of
    // 8-byte pixels give 512 and row padding is skipped. The array never frees the memory, which
    // stays the caller's.
    return PixelArray<Format>(static_cast<Pixel*>(image.data), blitz::shape(image.height, image.width),
                              blitz::TinyVector<blitz::diffType, 2>(image.stride / blitz::diffType(sizeof(Pixel)), 1),
                              blitz::neverDeleteData);
}

// The output pixels a run over `statusRect` may change, at scale `s`.
IndexRect outputRectOf(const IndexRect& statusRect, int s, const LmImage& output)
{
    const IndexRect whole(0, 0, output.height - 1, output.width - 1);
    if (statusRect.empty())
        return IndexRect();
    // Products are formed in 64 bits and capped one past the last index before narrowing, so a
    // large coordinate cannot wrap. Status rows 2..5 at scale 4 give output rows 8..23; with an
    // output 22 rows high the cap makes the end 22 and the intersection trims it to 21.
    const auto bound = [&](std::int64_t v, std::int32_t last) { return std::int32_t(std::min<std::int64_t>(v, last)); };
    return intersectRect(whole, IndexRect(bound(std::int64_t(s) * statusRect.lboundRow, output.height),
                                          bound(std::int64_t(s) * statusRect.lboundColumn, output.width),
                                          bound(std::int64_t(s) * (statusRect.uboundRow + 1) - 1, output.height),
                                          bound(std::int64_t(s) * (statusRect.uboundColumn + 1) - 1, output.width)));
}

// `to` = `from` over `rect`, in bands of rows side by side, reporting the share done to `span`.
template <typename Pixels>
void copyRect(const Pixels& to, const Pixels& from, const IndexRect& rect, ProgressSpan span = {})
{
    forEachRowBand(
        rect.lboundRow, rect.uboundRow, kCopyBandRows,
        [&](int, int firstRow, int lastRow) {
            // The same indices address both arrays, so `to` and `from` must share one coordinate
            // system.
            const IndexRect rows(firstRow, rect.lboundColumn, lastRow, rect.uboundColumn);
            viewOf(to, rows) = viewOf(from, rows);
        },
        span);
}

// Pointers borrowed from the caller for the length of the call; recordsReadable must have accepted
// them first.
struct EntryRecords {
    const LmForcedEdge* edges;
    std::int32_t edgeCount;
    const LmRegionOptions* regions;
    std::int32_t regionCount;
};

// Expects arguments the entry point has already checked. The run is handed `working`, and the
// caller's output is written by the last copy alone, so an exception or another result before that
// copy leaves the output as it was.
template <typename Format>
int generateMaskImpl(ImageSession& session, const LmImage& outputImage, const LmImage& sourceImage,
                     const LmImage& statusImage, MaskRequest request, const IndexRect& outputRect,
                     const EntryRecords& records, LmProgressCallback callback, void* userData)
{
    // Answered before the progress object exists. Only a session with an analysis of its own is
    // refused; `request` is a copy, so the zero width stays within this call.
    if (!session.hasAnalysis()) {
        if (session.ownAnalysis)
            return LmNeedsAnalysis;
        // Without an analysis there are no edge widths to shape Auto fill's Blend band.
        request.blendWidth = 0.0f;
    }
    LmInProgress progress(callback, userData, "Generate mask", true);
    ProgressSpan operation(&progress, 0.0f);

    std::vector<BlendRegion> regions;
    regions.reserve(std::size_t(records.regionCount));
    for (std::int32_t k = 0; k < records.regionCount; ++k)
        regions.push_back(blendRegionOf(records.regions[k]));
    std::vector<ForcedEdgeStroke> strokes = strokesOf(records.edges, records.edgeCount);

    const PixelArray<Format> output = pixelsOf<Format>(outputImage);
    // Pixels that no pass writes keep what the caller's output held.
    PixelArray<Format> working;
    if (!outputRect.empty()) {
        // Blitz assignment copies elements and does not resize, so the empty array takes over new
        // storage through reference(). Reindexing gives it the output's coordinates: for output
        // rows 8..23 it holds 16 rows, the first at index 8.
        working.reference(PixelArray<Format>(blitz::shape(outputRect.rows(), outputRect.columns())));
        working.reindexSelf(blitz::TinyVector<int, 2>(outputRect.lboundRow, outputRect.lboundColumn));
        copyRect(working, output, outputRect);
    }

    ClassificationState& state = session.state;
    int result;
    try {
        StatusArray status = session.statusArray(statusImage);
        // An empty output rectangle still reaches the run, with an empty `working`; the run's
        // answer then decides the result.
        result = generateMask<Format>(state, working, pixelsOf<Format>(sourceImage), status, request, strokes,
                                      regions, operation.sub(0.75f), realBlendPasses<Format>());
    } catch (...) {
        // Statuses may have changed before the exception, so the changed rectangle is published on
        // this path too, before the exception travels on to be turned into a code.
        session.publishChangedRect();
        throw;
    }
    session.publishChangedRect();
    if (result == kMaskGenerated && !outputRect.empty()) {
        // Writing the cut-out back completes the call: no cancel may leave it half written.
        const UncancellableStretch completing;
        copyRect(output, working, outputRect, operation.sub(1.0f));
    }
    return result;
}

} // namespace

int LmGenerateMask(LmSession* session, const LmPlacedImage* area, int32_t outputWidth, int32_t outputHeight,
                   int32_t outputStride, int32_t outputFormat, void* outputData, int32_t sourceWidth,
                   int32_t sourceHeight, int32_t sourceStride, int32_t sourceFormat, const void* sourceData,
                   LmImage* statusImage, const LmForcedEdge* edges, int32_t edgeCount, float blendWidth,
                   float blendRatio, const LmRegionOptions* regions, int32_t regionCount,
                   LmProgressCallback callback, void* userData)
{
    return runOnSessionAndStatus(session, statusImage, [&](ImageSession& s, LmInImage& status) -> int {
        const LmImage output{outputWidth, outputHeight, outputStride, outputFormat, outputData};
        const LmImage source{sourceWidth, sourceHeight, sourceStride, sourceFormat, const_cast<void*>(sourceData)};
        if (!imagesFitTogether(output, source) || !recordsReadable(edges, edgeCount, regions, regionCount) ||
            (area != nullptr && !placedRect(*area)))
            return int(LmNothingDone);
        const std::optional<int> scale = outputScale(output.width, output.height, status.width, status.height);
        if (!scale)
            return int(LmNothingDone);

        MaskRequest request;
        request.scale = {float(*scale), float(*scale)};
        request.blendWidth = blendWidth;
        request.blendRatio = clampedBlendRatio(blendRatio);
        IndexRect outputRect(0, 0, output.height - 1, output.width - 1);
        if (area) {
            // placedRect was tested above, so it holds a value here. Clipping to the status image
            // keeps the scaled bounds from going negative; an area wholly outside it leaves
            // nothing to write back.
            request.rect = intersectRect(*placedRect(*area), IndexRect(0, 0, status.height - 1, status.width - 1));
            outputRect = outputRectOf(*request.rect, *scale, output);
        }
        const EntryRecords records{edges, edgeCount, regions, regionCount};
        try {
            switch (source.format) {
            case LmFormatRgba8:
                return generateMaskImpl<Output8>(s, output, source, status, request, outputRect, records, callback,
                                                 userData);
            case LmFormatRgba16:
                return generateMaskImpl<Output16>(s, output, source, status, request, outputRect, records, callback,
                                                  userData);
            // imagesFitTogether admits only three formats and requires both images to share one,
            // so this case is LmFormatRgba16Half.
            default:
                return generateMaskImpl<Output16Half>(s, output, source, status, request, outputRect, records,
                                                      callback, userData);
            }
        } catch (const LmExCancel&) {
            // Answered inside the body, so neither a cancel nor a failed allocation escapes to the
            // runner; other exceptions do.
            return int(LmCancelled);
        } catch (const std::bad_alloc&) {
            return int(LmOutOfMemory);
        }
    });
}
