#include "engine/blending/BandColourEstimation.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

#include "engine/base/PipelinedSweeps.h"
#include "engine/base/RowBands.h"

namespace {

// What an estimated pixel's relaxation reads, fixed for all sweeps: kRelaxed and one bit per
// axis neighbour that is not excluded (in the order of kAxisNeighbourOffsets); 0 for a pixel
// the sweeps leave alone.
constexpr std::uint8_t kRelaxed = 0x10;
constexpr std::uint8_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8;
constexpr int kMaskBandRows = 64;
// Rows a sweep relaxes side by side.
constexpr int kInterleavedRows = 4;

blitz::Array<std::uint8_t, 2> relaxationMasks(const blitz::Array<std::uint8_t, 2>& labels, const IndexRect& domain)
{
    blitz::Array<std::uint8_t, 2> masks(blitz::Range(domain.lboundRow, domain.uboundRow),
                                        blitz::Range(domain.lboundColumn, domain.uboundColumn));
    forEachRowBand(domain.lboundRow, domain.uboundRow, kMaskBandRows, [&](int, int firstRow, int lastRow) {
        for (int i = firstRow; i <= lastRow; ++i)
            for (int j = domain.lboundColumn; j <= domain.uboundColumn; ++j) {
                if (labels(i, j) != kBandEstimated) {
                    masks(i, j) = 0;
                    continue;
                }
                std::uint8_t mask = kRelaxed;
                for (std::size_t n = 0; n < kAxisNeighbourOffsets.size(); ++n) {
                    const auto& [di, dj] = kAxisNeighbourOffsets[n];
                    if (labels(i + di, j + dj) != kBandExcluded)
                        mask |= std::uint8_t(1u << n);
                }
                masks(i, j) = mask;
            }
    });
    return masks;
}

// The two halves of 1.5 x neighbour mean - 0.5 x own value + 0.5 in single precision, each
// rounded as the formula evaluates it: (sum x 1.5) x (1 / count) for every channel sum of 1
// to 4 neighbours, and own x -0.5 + 0.5 for every channel value.
struct RelaxationTerms {
    static constexpr int kLargestSum = 4 * 255;
    std::array<std::array<float, kLargestSum + 1>, 5> scaledMean;
    std::array<float, 256> ownTerm;

    RelaxationTerms()
    {
        for (int count = 1; count <= 4; ++count) {
            const float inverseCount = 1.0f / float(count);
            for (int sum = 0; sum <= kLargestSum; ++sum)
                scaledMean[std::size_t(count)][std::size_t(sum)] = (float(sum) * 1.5f) * inverseCount;
        }
        for (int own = 0; own < 256; ++own)
            ownTerm[std::size_t(own)] = float(own) * -0.5f + 0.5f;
    }

    // The relaxed channel, truncated and clamped to a channel value.
    std::uint8_t relaxed(const std::array<float, kLargestSum + 1>& mean, int sum, std::uint8_t own) const
    {
        const int v = static_cast<int>(mean[std::size_t(sum)] + ownTerm[own]);
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
};

const RelaxationTerms& relaxationTerms()
{
    static const RelaxationTerms terms;
    return terms;
}

// One sweep's step at pixel (i, j), `pixel`: with a mask, the pixel becomes the relaxed mean
// of the neighbours the mask names, or black without any.
void relaxPixel(Rgb8* pixel, std::uint8_t mask, std::ptrdiff_t rowStep, std::ptrdiff_t columnStep,
                const RelaxationTerms& terms)
{
    if (mask == 0)
        return;
    int sum[3] = {0, 0, 0};
    const auto add = [&](const Rgb8& n) {
        sum[0] += n[0];
        sum[1] += n[1];
        sum[2] += n[2];
    };
    if (mask & kUp)
        add(pixel[-rowStep]);
    if (mask & kDown)
        add(pixel[rowStep]);
    if (mask & kLeft)
        add(pixel[-columnStep]);
    if (mask & kRight)
        add(pixel[columnStep]);
    Rgb8& own = *pixel;
    const int counted = std::popcount(unsigned(mask & (kUp | kDown | kLeft | kRight)));
    if (counted == 0) {
        // Nothing to average over: a defined colour instead of a division by zero.
        own = std::uint8_t(0);
        return;
    }
    const auto& mean = terms.scaledMean[std::size_t(counted)];
    for (int c = 0; c < 3; ++c)
        own[c] = terms.relaxed(mean, sum[c], own[c]);
}

// One sweep over rows firstRow..lastRow (at most kInterleavedRows). Each row runs one pixel
// behind the row above, so that a pixel still sees its upper and left neighbours updated and
// the lower and right ones not, as in raster order, while the rows' chains of dependencies
// on the left neighbour interleave. The arrays are reached through plain pointers, which the
// byte stores cannot alias.
void relaxRows(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& masks, const IndexRect& domain,
               int firstRow, int lastRow, const RelaxationTerms& terms)
{
    const std::ptrdiff_t rowStep = colour.stride(0);
    const std::ptrdiff_t columnStep = colour.stride(1);
    const std::ptrdiff_t maskColumnStep = masks.stride(1);
    const int rows = lastRow - firstRow + 1;
    std::array<Rgb8*, kInterleavedRows> colourRows{};
    std::array<const std::uint8_t*, kInterleavedRows> maskRows{};
    for (int r = 0; r < rows; ++r) {
        colourRows[std::size_t(r)] = &colour(firstRow + r, domain.lboundColumn);
        maskRows[std::size_t(r)] = &masks(firstRow + r, domain.lboundColumn);
    }
    const int columns = domain.columns();
    for (int t = 0; t < columns + rows - 1; ++t)
        for (int r = 0; r < rows; ++r) {
            const int j = t - r;
            if (j >= 0 && j < columns)
                relaxPixel(colourRows[std::size_t(r)] + j * columnStep, maskRows[std::size_t(r)][j * maskColumnStep],
                           rowStep, columnStep, terms);
        }
}

} // namespace

void relaxColours(blitz::Array<Rgb8, 2>& colour, const blitz::Array<std::uint8_t, 2>& labels, const IndexRect& domain,
                  int sweeps, ProgressSpan span)
{
    if (domain.empty() || sweeps <= 0)
        return;
    const blitz::Array<std::uint8_t, 2> masks = relaxationMasks(labels, domain);
    const RelaxationTerms& terms = relaxationTerms();
    // A pixel reads only its four axis neighbours, so the sweeps may follow each other row by row.
    runPipelinedSweeps(
        sweeps, domain.lboundRow, domain.uboundRow, kInterleavedRows,
        [&](int first, int last) { relaxRows(colour, masks, domain, first, last, terms); }, span);
}

int relaxSweepCount(float edgeSmoothness)
{
    // A setting outside 0..1 (or not a number) is held to the nearest end, so the
    // conversion below always sees a finite value.
    const float s = std::fmin(std::fmax(edgeSmoothness, 0.0f), 1.0f);
    return static_cast<int>(99.0f * s) + 1;
}
