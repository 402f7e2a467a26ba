#include "engine/blending/GenerateMask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Cancellation.h"
#include "engine/base/Diagnostics.h"
#include "engine/base/DivideRect.h"
#include "engine/blending/AutoFillRegions.h"
#include "engine/blending/BandColourEstimation.h"
#include "engine/blending/DistanceMap.h"
#include "engine/blending/StatusFormulas.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/state/ClassificationState.h"

namespace {

constexpr int kClearMarks = ~kWorkMarks;

template <typename T>
blitz::Array<T, 2> viewOrEmpty(const blitz::Array<T, 2>& a, const IndexRect& r)
{
    return r.empty() ? blitz::Array<T, 2>() : viewOf(a, r);
}

// The part of a region within `limit` where its mask, when it has one, says something.
IndexRect usableRect(const BlendRegion& region, const IndexRect& limit)
{
    const IndexRect r = intersectRect(region.rect, limit);
    return region.mask.numElements() == 0 ? r : intersectRect(r, domainOf(region.mask));
}

float ratio255(float ratio) { return 255.0f * clampedBlendRatio(ratio); }

// A region's pixels within `r` join the pass now running.
void selectRegion(const StatusArray& status, const BlendRegion& region, const IndexRect& r)
{
    if (region.mask.numElements() != 0)
        markRegionPass(viewOf(status, r), viewOf(region.mask, r));
    else
        orStatusBits(viewOf(status, r), LmStatusWorkMarkB);
}

using MethodSet = std::array<bool, 3>; // indexed by BlendMethod, run in index order

constexpr std::size_t indexOf(BlendMethod m) { return std::size_t(m); }

// Where the parts of the run's span end: Auto fill, the distance map, the blending passes; the
// forced edges have the rest.
constexpr float kAutoFillEnd = 0.05f;
constexpr float kDistancesEnd = 0.1f;
constexpr float kPassesEnd = 0.95f;

// The time a blending pass takes per status pixel, in Octaves passes: the palette method's
// solve, and Membrane's colour bands (a third of an Octaves pass per relaxation sweep).
constexpr double kChoicesCost = 12.0;
constexpr double kOctavesCost = 1.0;
double membraneCost(const BlendRegion& region) { return 1.0 + double(relaxSweepCount(region.membraneParam)) / 12.0; }

// Hands each blending pass its part of what is left of a span, in proportion to its cost.
class PassSpans {
public:
    PassSpans(ProgressSpan& span, float end, double totalCost)
        : span_(span), from_(span.current()), end_(end), total_(totalCost)
    {
    }

    ProgressSpan next(double cost)
    {
        done_ += cost;
        const float share = total_ > 0.0 ? float(std::min(done_ / total_, 1.0)) : 1.0f;
        return span_.sub(from_ + (end_ - from_) * share);
    }

private:
    ProgressSpan& span_;
    float from_;
    float end_;
    double total_;
    double done_ = 0.0;
};

template <typename Format>
class MaskRun {
public:
    using Image = blitz::Array<typename Format::Pixel, 2>;

    MaskRun(ClassificationState& state, const Image& output, const Image& source, StatusArray& status,
            const MaskRequest& request, std::vector<BlendRegion>& regions, ProgressSpan& span,
            const BlendPasses<Format>& passes)
        : state_(state), source_(source), status_(status), request_(request), regions_(regions), span_(span),
          passes_(passes)
    {
        const IndexRect workArea = intersectRect(domainOf(state.imageView), domainOf(status));
        passLimit_ = request.rect ? intersectRect(workArea, *request.rect) : workArea;
        roi_ = passLimit_;
        // Output and source share the output coordinates; the ROI's output pixels are those
        // its status pixels cover, as every pass maps them.
        const IndexRect outputRoi = orvane::matting::paletteOutputRect(
            roi_, request.scale.rows, request.scale.columns, intersectRect(domainOf(output), domainOf(source)));
        outputView_.reference(viewOrEmpty(output, outputRoi));
        sourceView_.reference(viewOrEmpty(source, outputRoi));
    }

    bool empty() const { return roi_.empty(); }
    const IndexRect& roi() const { return roi_; }
    const Image& outputView() const { return outputView_; }
    const Image& sourceView() const { return sourceView_; }

    // Picks the methods and, for a command's target region, narrows the run to it.
    MethodSet chooseMethods()
    {
        MethodSet methods{false, false, true};
        for (const BlendRegion& region : regions_) {
            if (region.isTarget) {
                methods = {false, false, false};
                methods[indexOf(methodOf(region))] = true;
                narrowToTarget(BlendRegion(region));
                break;
            }
            if (region.useMembrane)
                methods[indexOf(BlendMethod::Membrane)] = true;
            else if (region.usePalette)
                methods[indexOf(BlendMethod::Choices)] = true;
        }
        return methods;
    }

    // Runs the chosen methods over the ROI; true when one of them gave up.
    bool blend(const MethodSet& methods, const IndexRect& context)
    {
        inputs_.sessionImage.reference(state_.imageView);
        inputs_.status.reference(status_);
        inputs_.contextRect = context;
        inputs_.scale = request_.scale;
        inputs_.blendRatio.reference(blendRatioMap());
        inputs_.distances.reference(keepDeleteDistances(viewOf(status_, roi_), span_.sub(kDistancesEnd)));
        inputs_.opaqueThreshold = state_.opaqueThreshold;
        // The session image stands in for a source of another resolution.
        const bool sourceIsWorking = source_.extent(0) == state_.imageView.extent(0) &&
                                     source_.extent(1) == state_.imageView.extent(1);
        workingColour_.reference(sourceIsWorking ? source_ : Image());

        PassSpans spans(span_, kPassesEnd, passCost(methods));
        int failed = 0;
        if (methods[indexOf(BlendMethod::Choices)])
            failed |= runChoices(spans);
        if (methods[indexOf(BlendMethod::Membrane)])
            failed |= runMembrane(spans);
        if (methods[indexOf(BlendMethod::Octaves)])
            failed |= runOctaves(spans);
        span_.sub(kPassesEnd);
        return failed != 0;
    }

private:
    static BlendMethod methodOf(const BlendRegion& region)
    {
        if (region.useMembrane)
            return BlendMethod::Membrane;
        return region.usePalette ? BlendMethod::Choices : BlendMethod::Octaves;
    }

    // The target region's rectangle becomes the ROI; outside its mask nothing is blended.
    void narrowToTarget(BlendRegion target)
    {
        roi_ = usableRect(target, passLimit_);
        if (target.mask.numElements() != 0 && !roi_.empty())
            excludeOutsideRegion(viewOf(status_, roi_), viewOf(target.mask, roi_));
        regions_.assign(1, std::move(target));
    }

    // Per ROI pixel, 255 times the "Intelligent Blending" that applies there: the image's,
    // unless a region covers the pixel (later regions win).
    blitz::Array<std::uint8_t, 2> blendRatioMap() const
    {
        blitz::Array<std::uint8_t, 2> map(blitz::shape(roi_.rows(), roi_.columns()));
        map.reindexSelf(blitz::TinyVector<int, 2>(roi_.lboundRow, roi_.lboundColumn));
        map = std::uint8_t(ratio255(request_.blendRatio));
        for (const BlendRegion& region : regions_) {
            const IndexRect r = usableRect(region, roi_);
            if (r.empty())
                continue;
            if (region.mask.numElements() != 0)
                paintRegionBlendValue(viewOf(map, r), viewOf(region.mask, r), ratio255(region.blendRatio));
            else
                viewOf(map, r) = std::uint8_t(ratio255(region.blendRatio));
        }
        return map;
    }

    // The cost of the passes `methods` make, in Octaves passes over the ROI.
    double passCost(const MethodSet& methods) const
    {
        double cost = methods[indexOf(BlendMethod::Octaves)] ? kOctavesCost : 0.0;
        for (const BlendRegion& region : regions_) {
            if (region.usePalette && methods[indexOf(BlendMethod::Choices)])
                cost += kChoicesCost * areaShare(region);
            if (region.useMembrane && methods[indexOf(BlendMethod::Membrane)])
                cost += membraneCost(region) * areaShare(region);
        }
        return cost;
    }

    // The share of the ROI's pixels a region's pass blends.
    double areaShare(const BlendRegion& region) const
    {
        const IndexRect r = usableRect(region, passLimit_);
        const double roiPixels = double(roi_.rows()) * double(roi_.columns());
        return r.empty() ? 0.0 : double(r.rows()) * double(r.columns()) / roiPixels;
    }

    int runChoices(PassSpans& spans)
    {
        writeDiagnosticLine(DiagnosticStream::Error, "---Choices---");
        int failed = 0;
        for (const BlendRegion& region : regions_) {
            const IndexRect r = usableRect(region, passLimit_);
            if (!region.usePalette || r.empty())
                continue;
            selectRegion(status_, region, r);
            inputs_.regionRect = r;
            failed |= passes_.choices(outputView_, sourceView_, inputs_, region,
                                      spans.next(kChoicesCost * areaShare(region)));
            retirePassMarks(viewOf(status_, r));
        }
        return failed;
    }

    int runMembrane(PassSpans& spans)
    {
        writeDiagnosticLine(DiagnosticStream::Error, "---Membrane---");
        int failed = 0;
        for (const BlendRegion& region : regions_) {
            const IndexRect r = usableRect(region, passLimit_);
            if (!region.useMembrane || r.empty())
                continue;
            selectRegion(status_, region, r);
            inputs_.regionRect = r;
            inputs_.edgeSmoothness = region.membraneParam;
            failed |= passes_.blend(outputView_, sourceView_, workingColour_, inputs_, BlendMethod::Membrane,
                                    spans.next(membraneCost(region) * areaShare(region)));
            retirePassMarks(viewOf(status_, r));
        }
        return failed;
    }

    int runOctaves(PassSpans& spans)
    {
        writeDiagnosticLine(DiagnosticStream::Error, "---Octaves---");
        const StatusArray all = viewOf(status_, roi_);
        orStatusBits(all, LmStatusWorkMarkB);
        inputs_.regionRect = roi_;
        inputs_.edgeSmoothness = 0.0f;
        const int failed = passes_.blend(outputView_, sourceView_, workingColour_, inputs_, BlendMethod::Octaves,
                                         spans.next(kOctavesCost));
        retirePassMarks(all);
        return failed;
    }

    ClassificationState& state_;
    const Image& source_;
    StatusArray& status_;
    const MaskRequest& request_;
    std::vector<BlendRegion>& regions_;
    ProgressSpan& span_;
    const BlendPasses<Format>& passes_;
    IndexRect passLimit_; // the session's image within the caller's rectangle
    IndexRect roi_;
    Image outputView_;
    Image sourceView_;
    Image workingColour_;
    BlendPassInputs inputs_;
};

// Strokes in status coordinates become output coordinates, each vertex at its pixel's centre.
void scaleStrokes(std::vector<ForcedEdgeStroke>& strokes, ScalePair scale)
{
    for (ForcedEdgeStroke& stroke : strokes) {
        stroke.width *= scale.rows;
        for (StrokePoint& p : stroke.points)
            p = {(p.row + 0.5f) * scale.rows, (p.column + 0.5f) * scale.columns};
    }
}

template <typename Image>
void copyPixels(Image destination, const Image& source)
{
    if (destination.numElements() != 0)
        destination = source;
}

template <typename Image>
void clearAlpha(Image destination)
{
    if (destination.numElements() != 0)
        destination[kAlphaChannel] = 0;
}

} // namespace

float clampedBlendRatio(float ratio)
{
    if (!(ratio > 0.0f))
        return 0.0f;
    return ratio < 1.0f ? ratio : 1.0f;
}

template <typename Format>
int generateMask(ClassificationState& state, const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, StatusArray& status,
                 const MaskRequest& request, std::vector<ForcedEdgeStroke>& strokes,
                 std::vector<BlendRegion>& regions, ProgressSpan span, const BlendPasses<Format>& passes)
{
    MaskRun<Format> run(state, output, source, status, request, regions, span, passes);
    if (run.empty())
        return kNothingToGenerate;

    UndoHistory localHistory(kLocalUndoCapacity);
    const bool wholeImage = run.roi() == domainOf(state.imageView);
    UndoHistory& history = wholeImage ? state.history : localHistory;
    // A position, not a count: a full history keeps its count when it opens a group.
    const std::uint64_t entry = history.position();
    const IndexRect statusRect = domainOf(status);
    const IndexRect band = intersectRect(dilateRect(run.roi(), divideRect(statusRect, 16)), statusRect);
    const auto takeBack = [&] {
        history.rollBackTo(entry, state);
        andStatusBits(viewOrEmpty(status, run.roi()), kClearMarks);
    };

    try {
        const AutoFillResult filled =
            autoFillRegions(state, run.roi(), status, band, request.blendWidth, history, span.sub(kAutoFillEnd));
        if (!filled.hasDelete) {
            copyPixels(run.outputView(), run.sourceView());
            return kMaskGenerated;
        }
        if (!filled.hasKeep) {
            clearAlpha(run.outputView());
            return kMaskGenerated;
        }
        const MethodSet methods = run.chooseMethods();
        if (!run.empty() && run.blend(methods, filled.rect)) {
            // Nothing of a run whose method gave up is kept, the Auto fill included.
            takeBack();
            return kBlendMethodFailed;
        }
        // The passes are done: the last moment a cancel can still take the run back.
        span.set(kPassesEnd);
    } catch (...) {
        takeBack();
        throw;
    }

    // The run completes from here on, its statuses final: nothing may stop it halfway.
    const UncancellableStretch completing;
    if (!wholeImage) {
        writeDiagnosticLine(DiagnosticStream::Output, "nUndo " + std::to_string(history.undoCount()));
        history.rollBackTo(entry, state);
    }
    andStatusBits(viewOrEmpty(status, run.roi()), kClearMarks);
    scaleStrokes(strokes, request.scale);
    passes.feather(run.outputView(), run.sourceView(), status, request.scale, strokes, state.opaqueThreshold,
                   span.sub(1.0f));
    return kMaskGenerated;
}

#define TW_GENERATE_MASK(Format)                                                                                      \
    template int generateMask<Format>(ClassificationState&, const blitz::Array<Format::Pixel, 2>&,                  \
                                      const blitz::Array<Format::Pixel, 2>&, StatusArray&, const MaskRequest&,       \
                                      std::vector<ForcedEdgeStroke>&, std::vector<BlendRegion>&, ProgressSpan,       \
                                      const BlendPasses<Format>&);
TW_GENERATE_MASK(Output8)
TW_GENERATE_MASK(Output16)
TW_GENERATE_MASK(Output16Half)
#undef TW_GENERATE_MASK
