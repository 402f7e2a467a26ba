#include "engine/blending/palette/ChoicesBlend.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/ColourMedian.h"
#include "engine/blending/palette/PaletteGeometry.h"
#include "engine/blending/palette/PaletteQuadtree.h"
#include "engine/blending/palette/PaletteSolve.h"
#include "engine/blending/palette/PaletteUnmix.h"

namespace orvane::matting {

namespace {

bool inPass(std::uint8_t s) { return (s & LmWorkMarkB) != 0 && (s & LmWorkMarkA) == 0; }

// Where the output rectangle's pixels lie in the workspace, tabulated per row and column.
struct WorkspaceMap {
    IndexRect out;
    std::vector<int> solveRows, solveColumns;       // the pixel's own workspace pixel
    std::vector<int> coverRows, coverColumns;       // as a neighbour in the keep-edge completion
    std::vector<BilinearTaps> tapRows, tapColumns;  // the output stage's bilinear neighbours

    WorkspaceMap(const IndexRect& out, const IndexRect& region, const PaletteBlendParams& p, bool columnsByReciprocal)
        : out(out),
          solveRows(nearestWorkspaceIndices(out.lboundRow, out.uboundRow, p.rowScale, region.lboundRow,
                                            region.uboundRow)),
          solveColumns(nearestWorkspaceIndices(out.lboundColumn, out.uboundColumn, p.columnScale,
                                               region.lboundColumn, region.uboundColumn)),
          coverRows(coveringWorkspaceIndices(out.lboundRow, out.uboundRow, p.rowScale, region.lboundRow,
                                             region.uboundRow)),
          coverColumns(coveringWorkspaceIndices(out.lboundColumn, out.uboundColumn, p.columnScale,
                                                region.lboundColumn, region.uboundColumn)),
          tapRows(bilinearTapsOf(out.lboundRow, out.uboundRow, p.rowScale, false, region.lboundRow,
                                 region.uboundRow)),
          tapColumns(bilinearTapsOf(out.lboundColumn, out.uboundColumn, p.columnScale, columnsByReciprocal,
                                    region.lboundColumn, region.uboundColumn))
    {
    }

    int solveRow(int y) const { return solveRows[std::size_t(y - out.lboundRow)]; }
    int solveColumn(int x) const { return solveColumns[std::size_t(x - out.lboundColumn)]; }
    float rowShare(int y) const { return float(y - out.lboundRow) / float(out.rows()); }
};

// The shares of Keep and of Delete among the four bilinear neighbours.
struct ClassShares {
    float keep = 0.0f, remove = 0.0f;
};

ClassShares classShares(const StatusArray& status, const BilinearTaps& row, const BilinearTaps& column)
{
    ClassShares shares;
    const int rows[2] = {row.lower, row.upper}, columns[2] = {column.lower, column.upper};
    const float rowWeights[2] = {row.lowerWeight, row.upperWeight};
    const float columnWeights[2] = {column.lowerWeight, column.upperWeight};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const std::uint8_t s = status(rows[a], columns[b]);
            const float w = rowWeights[a] * columnWeights[b];
            if ((s & LmKeep) != 0)
                shares.keep += w;
            if ((s & LmDelete) != 0)
                shares.remove += w;
        }
    return shares;
}

template <typename Format>
using Colours = ColourImage<typename Format::Sample>;

// Chooses the foreground and background colour of every pixel to be blended. A pixel
// without any fit keeps the source colour in both images. Returns false, with the reason,
// when a palette has nothing above some pixel.
template <typename Format>
bool solveColours(Colours<Format>& foreground, Colours<Format>& background,
                  const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                  const WorkspaceMap& map, const PaletteLevels<typename Format::Sample>& keep,
                  const PaletteLevels<typename Format::Sample>& remove, ProgressSpan span, std::string* failure)
{
    using Sample = typename Format::Sample;
    SolveScratch scratch;
    for (int y = map.out.lboundRow; y <= map.out.uboundRow; ++y) {
        const int r = map.solveRow(y);
        for (int x = map.out.lboundColumn; x <= map.out.uboundColumn; ++x) {
            if (!inPass(status(r, map.solveColumn(x))))
                continue;
            const typename Format::Pixel& s = source(y, x);
            const Colour3f c{float(s[0]), float(s[1]), float(s[2])};
            BlendFit fit;
            try {
                fit = solveAcrossLevels(y, x, keep, remove, c, 0, 0, kPaletteFitThreshold, scratch);
            } catch (const std::exception& e) {
                if (failure)
                    *failure = e.what();
                return false;
            }
            if (!fit.found())
                continue;
            for (int k = 0; k < 3; ++k) {
                foreground(y, x)[k] = Sample(fit.foreground[std::size_t(k)]);
                background(y, x)[k] = Sample(fit.background[std::size_t(k)]);
            }
        }
        if (y % 2 == 0)
            span.set(map.rowShare(y));
    }
    return true;
}

// A Keep pixel beside a non-Keep one takes that neighbour's background colour, so that the
// background estimate reaches into the keep edge from outside it.
template <typename Format>
void completeKeepEdge(Colours<Format>& background, const StatusArray& status, const WorkspaceMap& map)
{
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const IndexRect& out = map.out;
    for (int y = out.lboundRow; y <= out.uboundRow; ++y)
        for (int x = out.lboundColumn; x <= out.uboundColumn; ++x) {
            if ((status(map.solveRow(y), map.solveColumn(x)) & LmKeep) == 0)
                continue;
            for (const auto& offset : kOffsets) {
                const int ny = std::clamp(y + offset[0], out.lboundRow, out.uboundRow);
                const int nx = std::clamp(x + offset[1], out.lboundColumn, out.uboundColumn);
                const std::uint8_t s = status(map.coverRows[std::size_t(ny - out.lboundRow)],
                                              map.coverColumns[std::size_t(nx - out.lboundColumn)]);
                if ((s & LmKeep) == 0) {
                    background(y, x) = background(ny, nx);
                    break;
                }
            }
        }
}

template <typename Format>
void writeOutput(const blitz::Array<typename Format::Pixel, 2>& output,
                 const blitz::Array<typename Format::Pixel, 2>& source, const StatusArray& status,
                 const WorkspaceMap& map, const Colours<Format>& foreground, const Colours<Format>& background,
                 ProgressSpan span)
{
    auto& out = const_cast<blitz::Array<typename Format::Pixel, 2>&>(output);
    for (int y = map.out.lboundRow; y <= map.out.uboundRow; ++y) {
        const BilinearTaps& row = map.tapRows[std::size_t(y - map.out.lboundRow)];
        for (int x = map.out.lboundColumn; x <= map.out.uboundColumn; ++x) {
            const BilinearTaps& column = map.tapColumns[std::size_t(x - map.out.lboundColumn)];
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
    if (!anyFlaggedWithout(regionStatus, LmWorkMarkB, regionStatus, LmWorkMarkA) || out.empty())
        return 0;

    Colours<Format> foreground(blitz::Range(out.lboundRow, out.uboundRow),
                               blitz::Range(out.lboundColumn, out.uboundColumn));
    const blitz::Array<typename Format::Pixel, 2> sourceOut = viewOf(source, out);
    for (int k = 0; k < 3; ++k)
        foreground[k] = sourceOut[k];
    Colours<Format> background = foreground.copy();

    PaletteLevels<Sample> keep, remove;
    const PaletteSampling keepSampling{&status, 1.0f / params.rowScale, 1.0f / params.columnScale, LmKeep};
    PaletteSampling removeSampling = keepSampling;
    removeSampling.classMask = LmDelete;
    buildPalettes(keep, source, keepSampling, paletteSplitDistance(params.keepPaletteSize), span.sub(0.1f));
    buildPalettes(remove, source, removeSampling, paletteSplitDistance(params.deletePaletteSize), span.sub(0.2f));

    const WorkspaceMap map(out, region, params, Format::kColumnsByReciprocal);
    if (!solveColours<Format>(foreground, background, source, status, map, keep, remove, span.sub(0.85f), failure))
        return 1;
    keep.clear();
    remove.clear();

    ProgressSpan smoothing = span.sub(0.9f);
    ColourMedian<Sample> median(out);
    median.smooth(foreground, smoothing, {0.1f, 0.2f, 0.3f, 0.4f});
    completeKeepEdge<Format>(background, status, map);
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
