#include "engine/blending/palette/ChoicesBlend.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/ColourMedian.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/blending/palette/PaletteKeepEdge.h"
#include "engine/blending/palette/PaletteQuadtree.h"
#include "engine/blending/palette/PaletteSolve.h"
#include "engine/blending/palette/PaletteSteps.h"
#include "engine/blending/palette/PaletteUnmix.h"
#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

template <typename Element>
blitz::Array<Element, 2> arrayOver(const IndexRect& r)
{
    return blitz::Array<Element, 2>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// The pixels the solve works on: their own workspace pixel is in the pass and not settled.
bool solvedPixel(const StatusArray& status, const PaletteWorkspaceMap& map, int y, int x)
{
    return inPalettePass(status(map.solveRow(y), map.solveColumn(x)));
}

// The bands of rows that a pass over the output rectangle hands to the workers: enough for
// every processor to stay busy while the rows' costs differ.
constexpr int kRowBands = 64;

// The solve's bands of rows: short enough that the share of them finished moves the progress
// often, while the rows' costs differ widely.
constexpr int kSolveBands = 768;

// The first rows of up to `most` bands of the rectangle's rows holding about equal costs, a row
// costing 1 plus `pixelCost(row)`, and one past the last row.
template <typename PixelCost>
std::vector<int> balancedRowBands(const IndexRect& rect, int most, const PixelCost& pixelCost)
{
    std::vector<std::int64_t> costs(std::size_t(rect.rows()));
    runRowBands(rect, kRowBands, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
            costs[std::size_t(y - rect.lboundRow)] = 1 + pixelCost(y);
    });
    std::int64_t total = 0;
    for (std::int64_t c : costs)
        total += c;
    std::vector<int> starts{rect.lboundRow};
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < costs.size(); ++k) {
        sum += costs[k];
        // Band b ends once the rows so far hold b + 1 of `most` equal parts.
        if (sum * most >= total * std::int64_t(starts.size()) && k + 1 < costs.size())
            starts.push_back(rect.lboundRow + int(k) + 1);
    }
    starts.push_back(rect.uboundRow + 1);
    return starts;
}

// Where the steps' parts of the span end, in proportion to the time they take.
constexpr float kKeepPaletteEnd = 0.11f;
constexpr float kDeletePaletteEnd = 0.19f;
constexpr float kKeepEdgeEnd = 0.2f;
constexpr float kSolveEnd = 0.9f;
// Where, within the solve's part, the finding of the pixels to solve ends.
constexpr float kSolvePreparationEnd = 0.05f;
constexpr float kSmoothingEnd = 0.97f;
constexpr float kOutputEnd = 0.98f;

// True when the side has no sample at all: the single cell of the last level, where every
// pixel's climb ends, holds all of the side's samples.
template <typename T>
bool paletteEmpty(const PaletteLevels<T>& levels)
{
    if (levels.empty())
        return true;
    const blitz::Array<PaletteCell, 2>& top = levels.back().cells;
    return !top(top.lbound(0), top.lbound(1)).hasSamples();
}

template <typename Format>
using Colours = ColourImage<typename Format::Sample>;

// Chooses the foreground and background colour of every solved pixel that reaches the
// output. A pixel without any fit keeps the source colour in both images. Returns false,
// with the reason, when a side has no sample: the climb of the first solved pixel would find
// none, so the solve fails before any pixel is solved.
template <typename Format>
bool solveColours(Colours<Format>& foreground, Colours<Format>& background,
                  const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                  const PaletteWorkspaceMap& map, const PaletteLevels<PaletteSteps<typename Format::Sample>>& keep,
                  const PaletteLevels<PaletteSteps<typename Format::Sample>>& remove,
                  const std::vector<KeepEdgeStep>& keepEdge, ProgressSpan span, std::string* failure)
{
    using Sample = typename Format::Sample;
    const IndexRect& out = map.out;
    bool anySolved = false;
    for (int y = out.lboundRow; y <= out.uboundRow && !anySolved; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn && !anySolved; ++x)
            anySolved = solvedPixel(status, map, y, x);
    if (anySolved && (paletteEmpty(keep) || paletteEmpty(remove))) {
        if (failure)
            *failure = paletteEmpty(keep) ? "Empty foreground palette" : "Empty background palette";
        return false;
    }

    const blitz::Array<std::uint8_t, 2> reaches = pixelsThatReachTheOutput(status, map, keepEdge);
    span.set(0.5f * kSolvePreparationEnd);
    constexpr double scale = Format::kSampleScale;
    const auto solveRow = [&](int y, SolveScratch& scratch) {
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            if (!reaches(y, x) || !solvedPixel(status, map, y, x))
                continue;
            const typename Format::Pixel& s = source(y, x);
            const Colour3f colour{float(stepsOf(s[0], scale)), float(stepsOf(s[1], scale)), float(stepsOf(s[2], scale))};
            const BlendFit fit = solveAcrossLevels(y, x, keep, remove, colour, 0, 0, kPaletteFitThreshold, scratch);
            if (!fit.found())
                continue;
            for (int k = 0; k < 3; ++k) {
                foreground(y, x)[k] = sampleOfSteps<Sample>(fit.foreground[std::size_t(k)], scale);
                background(y, x)[k] = sampleOfSteps<Sample>(fit.background[std::size_t(k)], scale);
            }
        }
    };
    // Every pixel's solve stands alone, so the rows are shared among worker threads, in bands
    // holding about as many pixels to solve each: the share of bands finished is the progress.
    const std::vector<int> bands = balancedRowBands(out, kSolveBands, [&](int y) {
        int pixels = 0;
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x)
            pixels += reaches(y, x) && solvedPixel(status, map, y, x) ? 1 : 0;
        return pixels;
    });
    span.set(kSolvePreparationEnd);
    ProgressSpan solving = span.sub(1.0f);
    runPaletteItems(
        int(bands.size()) - 1,
        [&](int band) {
            SolveScratch scratch;
            for (int y = bands[std::size_t(band)]; y < bands[std::size_t(band) + 1]; ++y)
                solveRow(y, scratch);
        },
        solving);
    return true;
}

template <typename Format>
void writeOutput(const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                 const PaletteWorkspaceMap& map, const Colours<Format>& foreground,
                 const Colours<Format>& background, ProgressSpan span)
{
    auto& out = const_cast<blitz::Array<typename Format::Pixel, 2>&>(output);
    // A short pass: one report, and one run of the workers rather than one per report.
    span.set(0.0f);
    runRowBands(map.out, kRowBands, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const BilinearTaps& row = map.tapRow(y);
            for (int x = map.out.lboundColumn; x <= map.out.uboundColumn; ++x) {
                const BilinearTaps& column = map.tapColumn(x);
                if (!inPalettePass(status(row.nearest, column.nearest)))
                    continue;
                const ClassShares shares = classShares(status, row, column);
                unmixPalettePixel<Format>(out(y, x), source(y, x), shares.keep, shares.remove, foreground(y, x),
                                          background(y, x));
            }
        }
    });
}

} // namespace

double paletteSplitDistance(float paletteSize)
{
    const float u = 1.0f - paletteSize;
    const float u5 = u * u * u * u * u;
    return double(float(215.0 * double(u5) + 5.0));
}

bool anyFlaggedWithout(const StatusArray& first, int a, const StatusArray& second, int b)
{
    const IndexRect common = intersectRect(domainOf(first), domainOf(second));
    for (int i = common.lboundRow; i <= common.uboundRow; ++i)
        for (int j = common.lboundColumn; j <= common.uboundColumn; ++j)
            if ((first(i, j) & a) != 0 && (second(i, j) & b) == 0)
                return true;
    return false;
}

template <typename Format>
int choicesBlend(const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                 const IndexRect& regionRect, const PaletteBlendParams& params, ProgressSpan span,
                 std::string* failure)
{
    using Sample = typename Format::Sample;
    const IndexRect region = intersectRect(regionRect, domainOf(status));
    const IndexRect out = paletteOutputRect(region, params.rowScale, params.columnScale,
                                            intersectRect(domainOf(output), domainOf(source)));
    span.set(0.05f);
    if (region.empty()) // an empty output rectangle leaves nothing to write either
        return 0;
    const StatusArray regionStatus = viewOf(status, region);
    if (!anyFlaggedWithout(regionStatus, LmStatusWorkMarkB, regionStatus, LmStatusWorkMarkA) || out.empty())
        return 0;

    // Both colour images start as the source colours.
    Colours<Format> foreground = arrayOver<blitz::TinyVector<Sample, 3>>(out);
    Colours<Format> background = arrayOver<blitz::TinyVector<Sample, 3>>(out);
    runRowBands(out, kRowBands, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
            for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
                const typename Format::Pixel& s = source(y, x);
                foreground(y, x) = blitz::TinyVector<Sample, 3>(s[0], s[1], s[2]);
                background(y, x) = foreground(y, x);
            }
    });

    PaletteLevels<PaletteSteps<Sample>> keep, remove;
    const PaletteSampling keepSampling{&status, 1.0f / params.rowScale, 1.0f / params.columnScale, LmStatusKeep,
                                       Format::kSampleScale};
    PaletteSampling removeSampling = keepSampling;
    removeSampling.classMask = LmStatusDelete;
    const double keepSplit = paletteSplitDistance(params.keepPaletteSize);
    const double deleteSplit = paletteSplitDistance(params.deletePaletteSize);
    buildPalettes(keep, source, keepSampling, keepSplit, span.sub(kKeepPaletteEnd));
    buildPalettes(remove, source, removeSampling, deleteSplit, span.sub(kDeletePaletteEnd));

    const PaletteWorkspaceMap map(out, region, params.rowScale, params.columnScale, Format::kColumnsByReciprocal);
    const std::vector<KeepEdgeStep> keepEdge = keepEdgeSteps(status, map);
    span.set(kKeepEdgeEnd);
    if (!solveColours<Format>(foreground, background, source, status, map, keep, remove, keepEdge,
                              span.sub(kSolveEnd), failure))
        return 1;
    keep.clear();
    remove.clear();

    ProgressSpan smoothing = span.sub(kSmoothingEnd);
    ColourMedian<Sample> median(out);
    median.smooth(foreground, smoothing, {0.1f, 0.2f, 0.3f, 0.4f});
    completeKeepEdge(background, keepEdge);
    smoothing.set(0.5f);
    median.smooth(background, smoothing, {0.6f, 0.7f, 0.8f, 0.9f});

    writeOutput<Format>(output, source, status, map, foreground, background, span.sub(kOutputEnd));
    span.set(kOutputEnd);
    return 0;
}

#define TW_CHOICES_BLEND(Format)                                                                                    \
    template int choicesBlend<Format>(const blitz::Array<Format::Pixel, 2>&, const blitz::Array<Format::Pixel, 2>&, \
                                      const StatusArray&, const IndexRect&, const PaletteBlendParams&, ProgressSpan,  \
                                      std::string*);
TW_CHOICES_BLEND(PaletteFormat8)
TW_CHOICES_BLEND(PaletteFormat16)
TW_CHOICES_BLEND(PaletteFormat16Half)
#undef TW_CHOICES_BLEND

} // namespace orvane::matting
