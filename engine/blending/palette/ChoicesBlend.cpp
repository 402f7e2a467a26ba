#include "engine/blending/palette/ChoicesBlend.h"

#include <algorithm>
#include <vector>

#include "engine/base/IndexPoint.h"
#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/ColourMedian.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/blending/palette/PaletteQuadtree.h"
#include "engine/blending/palette/PaletteSolve.h"
#include "engine/blending/palette/PaletteSteps.h"
#include "engine/blending/palette/PaletteUnmix.h"
#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

using Mask = blitz::Array<std::uint8_t, 2>;

bool inPass(std::uint8_t s) { return (s & LmStatusWorkMarkB) != 0 && (s & LmStatusWorkMarkA) == 0; }

template <typename Element>
blitz::Array<Element, 2> arrayOver(const IndexRect& r)
{
    return blitz::Array<Element, 2>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// The pixels the solve works on: their own workspace pixel is in the pass and not settled.
bool solvedPixel(const StatusArray& status, const PaletteWorkspaceMap& map, int y, int x)
{
    return inPass(status(map.solveRow(y), map.solveColumn(x)));
}

// The pixels the output stage unmixes: in the pass at their nearest workspace pixel, and
// neither pure Keep nor pure Delete around it.
bool unmixedPixel(const StatusArray& status, const PaletteWorkspaceMap& map, int y, int x)
{
    const BilinearTaps& row = map.tapRow(y);
    const BilinearTaps& column = map.tapColumn(x);
    if (!inPass(status(row.nearest, column.nearest)))
        return false;
    const ClassShares shares = classShares(status, row, column);
    return !isPureShare(shares.keep) && !isPureShare(shares.remove);
}

// A Keep pixel beside a non-Keep one takes that neighbour's element, so that the background
// estimate reaches into the keep edge from outside it. Works in place in raster order, so a
// pixel may take an element that this step has already changed.
template <typename Element>
void completeKeepEdge(blitz::Array<Element, 2>& image, const StatusArray& status, const PaletteWorkspaceMap& map)
{
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const IndexRect& out = map.out;
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            if ((status(map.solveRow(y), map.solveColumn(x)) & LmStatusKeep) == 0)
                continue;
            for (const auto& offset : kOffsets) {
                const int ny = std::clamp(y + offset[0], out.lboundRow, out.uboundRow);
                const int nx = std::clamp(x + offset[1], out.lboundColumn, out.uboundColumn);
                if ((status(map.coverRow(ny), map.coverColumn(nx)) & LmStatusKeep) == 0) {
                    image(y, x) = image(ny, nx);
                    break;
                }
            }
        }
}

// Which pixels' solved colours can reach the output: a pixel's foreground colour reaches the
// unmixed pixels whose 3 x 3 median window holds it, its background colour also those
// reached through the keep-edge completion. The solve of every other pixel would be lost.
Mask pixelsThatReachTheOutput(const StatusArray& status, const PaletteWorkspaceMap& map)
{
    const IndexRect& out = map.out;
    // Where each pixel's completed background comes from.
    blitz::Array<IndexPoint, 2> origin = arrayOver<IndexPoint>(out);
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x)
            origin(y, x) = IndexPoint{y, x};
    completeKeepEdge(origin, status, map);

    Mask reaches = arrayOver<std::uint8_t>(out);
    reaches = 0;
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            if (!unmixedPixel(status, map, y, x))
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int wy = std::clamp(y + dy, out.lboundRow, out.uboundRow);
                    const int wx = std::clamp(x + dx, out.lboundColumn, out.uboundColumn);
                    reaches(wy, wx) = 1;
                    reaches(origin(wy, wx).row, origin(wy, wx).column) = 1;
                }
        }
    return reaches;
}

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

// The solve's progress reports, and the bands of rows per report handed to the workers:
// enough for every processor to stay busy while the rows' costs differ.
constexpr int kSolveChunks = 16;
constexpr int kSolveBandsPerChunk = 48;

// Chooses the foreground and background colour of every solved pixel that reaches the
// output. A pixel without any fit keeps the source colour in both images. Returns false,
// with the reason, when a side has no sample: the climb of the first solved pixel would find
// none, so the solve fails before any pixel is solved.
template <typename Format>
bool solveColours(Colours<Format>& foreground, Colours<Format>& background,
                  const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                  const PaletteWorkspaceMap& map, const PaletteLevels<PaletteSteps<typename Format::Sample>>& keep,
                  const PaletteLevels<PaletteSteps<typename Format::Sample>>& remove, ProgressSpan span, std::string* failure)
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

    const Mask reaches = pixelsThatReachTheOutput(status, map);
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
    // Every pixel's solve stands alone, so the rows are shared among worker threads; the
    // rows are taken in chunks, with a progress report (and a chance to cancel) before each.
    const EvenRuns chunks(int(out.rows()), kSolveChunks);
    for (int chunk = 0; chunk < chunks.runs; ++chunk) {
        const int firstRow = out.lboundRow + chunks.first(chunk);
        span.set(map.rowShare(firstRow));
        const EvenRuns bands(chunks.first(chunk + 1) - chunks.first(chunk), kSolveBandsPerChunk);
        runPaletteItems(bands.runs, [&](int band) {
            SolveScratch scratch;
            for (int y = firstRow + bands.first(band); y < firstRow + bands.first(band + 1); ++y)
                solveRow(y, scratch);
        });
    }
    return true;
}

template <typename Format>
void writeOutput(const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                 const PaletteWorkspaceMap& map, const Colours<Format>& foreground,
                 const Colours<Format>& background, ProgressSpan span)
{
    auto& out = const_cast<blitz::Array<typename Format::Pixel, 2>&>(output);
    for (int y = map.out.lboundRow; y <= map.out.uboundRow; ++y) {
        const BilinearTaps& row = map.tapRow(y);
        for (int x = map.out.lboundColumn; x <= map.out.uboundColumn; ++x) {
            const BilinearTaps& column = map.tapColumn(x);
            if (!inPass(status(row.nearest, column.nearest)))
                continue;
            const ClassShares shares = classShares(status, row, column);
            unmixPalettePixel<Format>(out(y, x), source(y, x), shares.keep, shares.remove, foreground(y, x),
                                      background(y, x));
        }
        if (y % 16 == 0)
            span.set(map.rowShare(y));
    }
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

    Colours<Format> foreground = arrayOver<blitz::TinyVector<Sample, 3>>(out);
    const blitz::Array<typename Format::Pixel, 2> sourceOut = viewOf(source, out);
    for (int k = 0; k < 3; ++k)
        foreground[k] = sourceOut[k];
    Colours<Format> background = foreground.copy();

    PaletteLevels<PaletteSteps<Sample>> keep, remove;
    const PaletteSampling keepSampling{&status, 1.0f / params.rowScale, 1.0f / params.columnScale, LmStatusKeep,
                                       Format::kSampleScale};
    PaletteSampling removeSampling = keepSampling;
    removeSampling.classMask = LmStatusDelete;
    const double keepSplit = paletteSplitDistance(params.keepPaletteSize);
    const double deleteSplit = paletteSplitDistance(params.deletePaletteSize);
    buildPalettes(keep, source, keepSampling, keepSplit, span.sub(0.1f));
    buildPalettes(remove, source, removeSampling, deleteSplit, span.sub(0.2f));

    const PaletteWorkspaceMap map(out, region, params.rowScale, params.columnScale, Format::kColumnsByReciprocal);
    if (!solveColours<Format>(foreground, background, source, status, map, keep, remove, span.sub(0.85f), failure))
        return 1;
    keep.clear();
    remove.clear();

    ProgressSpan smoothing = span.sub(0.9f);
    ColourMedian<Sample> median(out);
    median.smooth(foreground, smoothing, {0.1f, 0.2f, 0.3f, 0.4f});
    completeKeepEdge(background, status, map);
    smoothing.set(0.5f);
    median.smooth(background, smoothing, {0.6f, 0.7f, 0.8f, 0.9f});

    writeOutput<Format>(output, source, status, map, foreground, background, span.sub(0.95f));
    span.set(0.98f);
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
