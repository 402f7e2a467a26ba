#include "engine/blending/MembraneOctavesBlend.h"

#include <array>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/PixelStatus.h"
#include "engine/base/SafeConversion.h"
#include "engine/base/SideBySideProgress.h"
#include "engine/base/SideWork.h"
#include "engine/base/RowsWithOrderedReports.h"
#include "engine/blending/MedianOfFive.h"
#include "engine/blending/OctavePyramid.h"
#include "engine/blending/RegionBand.h"

namespace {

constexpr StatusByte kInPass = LmStatusWorkMarkB;
constexpr StatusByte kSettled = LmStatusWorkMarkA;

// The alpha of a mix is (1 - t) times a factor just below the next sample value. Colours
// and colour distances given in 8-bit units (the band colours, the distance from which the
// colour estimate is trusted) are brought to the format's units by `colour`: 1, 257, or
// 32768 / 255 for the half scale, so that an image cuts out alike in every format.
template <typename Format>
struct BlendScale;
template <>
struct BlendScale<Output8> {
    static constexpr float alpha = 255.99f;
    static constexpr float colour = 1.0f;
};
template <>
struct BlendScale<Output16> {
    static constexpr float alpha = 65535.988f;
    static constexpr float colour = 257.0f;
};
template <>
struct BlendScale<Output16Half> {
    static constexpr float alpha = 32768.988f;
    static constexpr float colour = 128.50197f;
};

// floor(v) held to [lo, hi]; clamping first keeps NaN and huge values away from the conversion.
int clampedFloor(float v, int lo, int hi)
{
    return static_cast<int>(std::floor(std::fmin(std::fmax(v, float(lo)), float(hi))));
}

// v truncated toward zero into a sample of the format, held to 0..W.
template <typename Format>
typename Format::Sample toSample(float v)
{
    return static_cast<typename Format::Sample>(std::fmin(std::fmax(v, 0.0f), float(Format::fullScale)));
}

// Where an output row (or column) falls between the workspace rows (columns) lo..hi of the
// region: its two bilinear neighbours with their weights, and its nearest workspace pixel.
struct AxisSample {
    int lo;
    int hi;
    int nearest;
    float wLo;
    float wHi;
};

AxisSample axisSample(int outputIndex, float scale, int lbound, int ubound)
{
    const float p = (float(outputIndex) + 0.5f) / scale;
    AxisSample s;
    s.lo = clampedFloor(p - 0.5f, lbound, ubound);
    s.hi = clampedFloor(p + 0.5f, lbound, ubound);
    s.nearest = clampedFloor(p, lbound, ubound);
    if (s.lo == s.hi) {
        s.wLo = 1.0f;
        s.wHi = 0.0f;
    } else {
        s.wLo = (float(s.hi) + 0.5f) - p;
        s.wHi = 1.0f - s.wLo;
    }
    return s;
}

// The output rows (or columns) covered by workspace rows lbound..ubound, within the view's.
std::pair<int, int> outputRange(int lbound, int ubound, float scale, int viewLo, int viewHi)
{
    int first = clampedTrunc(float(lbound) * scale);
    int last = clampedTrunc(float(ubound + 1) * scale - 1.0f);
    if (first > last)
        std::swap(first, last);
    return {std::max(first, viewLo), std::min(last, viewHi)};
}

// The four workspace neighbours of an output pixel and their bilinear weights.
struct Bilinear {
    int y0, y1, x0, x1;
    float w00, w10, w01, w11;

    Bilinear(const AxisSample& row, const AxisSample& column)
        : y0(row.lo), y1(row.hi), x0(column.lo), x1(column.hi), w00(row.wLo * column.wLo),
          w10(row.wHi * column.wLo), w01(row.wLo * column.wHi), w11(row.wHi * column.wHi)
    {
    }

    template <typename F>
    float operator()(F value) const
    {
        return w00 * value(y0, x0) + w10 * value(y1, x0) + w01 * value(y0, x1) + w11 * value(y1, x1);
    }
};

using Colour = std::array<float, 3>;

// The foreground and background colours the mix lies between. Unavailable when a side has
// no boundary pixel to estimate from; the pixel is then feathered without unmixing.
struct Estimate {
    Colour foreground;
    Colour background;
    bool available;
};

class MembraneEstimator {
public:
    // The Delete band is built beside the Keep band: both only read the inputs. Their sweeps wait
    // on one another row by row and leave processors idle, which the other band then uses. The
    // progress shows how far the two are together, so it moves on while the one that takes
    // longer finishes alone.
    MembraneEstimator(const BlendPassInputs& in, float bandFactor, ProgressSpan& steps) : factor_(bandFactor)
    {
        const auto status = viewOf(in.status, in.contextRect);
        SideBySideProgress bands(steps.sub(estimatesEnd(BlendMethod::Membrane)));
        SideWork deleteBand([&] {
            delete_.reference(
                buildRegionBand(in.sessionImage, status, LmStatusDelete, in.edgeSmoothness, bands.second()));
        });
        keep_.reference(buildRegionBand(in.sessionImage, status, LmStatusKeep, in.edgeSmoothness, bands.first()));
        deleteBand.finish();
    }

    Estimate operator()(const Bilinear& at, int, int) const
    {
        Estimate e;
        e.available = true;
        for (int k = 0; k < 3; ++k) {
            e.foreground[k] = at([&](int i, int j) { return float(keep_(i, j)[k]); }) * factor_;
            e.background[k] = at([&](int i, int j) { return float(delete_(i, j)[k]); }) * factor_;
        }
        return e;
    }

private:
    float factor_;
    blitz::Array<Rgb8, 2> keep_;
    blitz::Array<Rgb8, 2> delete_;
};

template <typename Pixel>
class OctavesEstimator {
public:
    OctavesEstimator(const BlendPassInputs& in, const blitz::Array<Pixel, 2>& workingColour, ProgressSpan& steps)
    {
        const float end = estimatesEnd(BlendMethod::Octaves);
        buildOctavePyramid(in.status, in.contextRect, LmStatusKeep, keep_, workingColour, steps.sub(0.75f * end));
        buildOctavePyramid(in.status, in.contextRect, LmStatusDelete, delete_, workingColour, steps.sub(end));
    }

    // Sampled at the nearest workspace pixel's index pair.
    Estimate operator()(const Bilinear&, int nearestRow, int nearestColumn) const
    {
        const OctaveCell f = octavePyramidSample(float(nearestRow), float(nearestColumn), keep_);
        const OctaveCell b = octavePyramidSample(float(nearestRow), float(nearestColumn), delete_);
        Estimate e;
        e.available = f[3] > 0.0f && b[3] > 0.0f;
        if (!e.available)
            return e;
        const float fInverse = 1.0f / f[3];
        const float bInverse = 1.0f / b[3];
        for (int k = 0; k < 3; ++k) {
            e.foreground[k] = f[k] * fInverse;
            e.background[k] = b[k] * bInverse;
        }
        return e;
    }

private:
    OctavePyramid keep_;
    OctavePyramid delete_;
};

float quinticStep(float v) { return v * v * v * (v * (6.0f * v - 15.0f) + 10.0f); }

template <typename Format, typename Estimator>
class RegionBlender {
public:
    using Pixel = typename Format::Pixel;

    RegionBlender(blitz::Array<Pixel, 2>& output, const blitz::Array<Pixel, 2>& input, const BlendPassInputs& in,
                  const Estimator& estimate)
        : output_(output), input_(input), in_(in), status_(in.status), estimate_(estimate),
          gate_(float(Format::fullScale) * in.opaqueThreshold)
    {
    }

    void run(ProgressSpan rowSpan)
    {
        const IndexRect& region = in_.regionRect;
        const IndexRect view = domainOf(output_);
        // Plain variables rather than structured bindings: the row lambdas below capture them.
        const std::pair<int, int> rowRange =
            outputRange(region.lboundRow, region.uboundRow, in_.scale.rows, view.lboundRow, view.uboundRow);
        const std::pair<int, int> columnRange = outputRange(region.lboundColumn, region.uboundColumn,
                                                            in_.scale.columns, view.lboundColumn, view.uboundColumn);
        const int firstRow = rowRange.first, lastRow = rowRange.second;
        const int firstColumn = columnRange.first, lastColumn = columnRange.second;
        rows_ = {firstRow, lastRow};
        columns_ = {firstColumn, lastColumn};
        columnSamples_.clear();
        for (int c = firstColumn; c <= lastColumn; ++c)
            columnSamples_.push_back(axisSample(c, in_.scale.columns, region.lboundColumn, region.uboundColumn));

        // Output rows are blended side by side. The rows of this pass's settled marks are never
        // the nearest workspace row of a later output row, so the marks wait until every row
        // is blended.
        const float outputRows = float(output_.extent(0));
        forEachRowWithOrderedReports(
            firstRow, lastRow, [](int r) { return (r & 15) == 0; },
            [&](int r) { rowSpan.set(float(r - input_.lbound(0) + 1) / outputRows); },
            [&](int r) {
                const AxisSample rowSample = axisSample(r, in_.scale.rows, region.lboundRow, region.uboundRow);
                for (int c = firstColumn; c <= lastColumn; ++c)
                    blendPixel(r, c, rowSample, columnSamples_[std::size_t(c - firstColumn)]);
            });
        settleSampledRows(firstRow, lastRow);
    }

private:
    // The region's first workspace row and every row that output rows firstRow..lastRow
    // sample from above: the output rows after them no longer sample them.
    void settleSampledRows(int firstRow, int lastRow)
    {
        const IndexRect& region = in_.regionRect;
        int settled = region.lboundRow;
        settleRow(settled);
        for (int r = firstRow; r <= lastRow; ++r) {
            const int row = axisSample(r, in_.scale.rows, region.lboundRow, region.uboundRow).lo;
            if (row != settled) {
                settleRow(row);
                settled = row;
            }
        }
    }

    // A workspace row the remaining output rows no longer sample: its pixels in this pass
    // are kept from later passes.
    void settleRow(int row)
    {
        for (int j = in_.regionRect.lboundColumn; j <= in_.regionRect.uboundColumn; ++j) {
            StatusByte& s = status_(row, j);
            if (s & kInPass)
                s |= kSettled;
        }
    }

    void blendPixel(int r, int c, const AxisSample& rowSample, const AxisSample& columnSample)
    {
        const Pixel& source = input_(r, c);
        if (float(source[kAlphaChannel]) < gate_)
            return;
        const StatusByte nearest = in_.status(rowSample.nearest, columnSample.nearest);
        if ((nearest & kSettled) != 0 || (nearest & kInPass) == 0)
            return;
        const Bilinear at(rowSample, columnSample);
        const StatusArray& status = in_.status;
        const float keep = at([&](int i, int j) { return (status(i, j) & LmStatusKeep) ? 1.0f : 0.0f; });
        const float remove = at([&](int i, int j) { return (status(i, j) & LmStatusDelete) ? 1.0f : 0.0f; });
        Pixel& target = output_(r, c);
        if (double(keep) > 0.99) {
            target = source;
            target[kAlphaChannel] = typename Format::Sample(Format::fullScale);
        } else if (double(remove) > 0.99) {
            target = typename Format::Sample(0);
        } else {
            unmix(r, c, at, rowSample.nearest, columnSample.nearest, keep, remove, target);
        }
    }

    // The five-pixel cross around (r, c) within the output rectangle, channel by channel.
    Colour crossMedian(int r, int c) const
    {
        const Pixel& centre = input_(r, c);
        const Pixel& up = input_(std::max(r - 1, rows_.first), c);
        const Pixel& down = input_(std::min(r + 1, rows_.second), c);
        const Pixel& left = input_(r, std::max(c - 1, columns_.first));
        const Pixel& right = input_(r, std::min(c + 1, columns_.second));
        Colour m;
        for (int k = 0; k < 3; ++k)
            m[k] = float(medianOfFive(centre[k], up[k], down[k], left[k], right[k]));
        return m;
    }

    void unmix(int r, int c, const Bilinear& at, int nearestRow, int nearestColumn, float keep, float remove,
               Pixel& target) const
    {
        const Pixel& source = input_(r, c);
        const Colour centre = {float(source[0]), float(source[1]), float(source[2])};
        const Estimate e = estimate_(at, nearestRow, nearestColumn);

        // The blend ratio q decides how far apart the estimates must be before the colour is
        // trusted (a) and how much the colour may count at most (g).
        const float q = at([&](int i, int j) { return float(in_.blendRatio(i, j)); });
        const float a = std::fmin(q * 0.011764707f, 1.0f);
        const float g = std::fmax((q * 0.003921569f - 0.33333334f) * 1.5000001f, 0.0f);
        const float threshold = (12.0f * a + 4.0f) * 2.828f * BlendScale<Format>::colour;

        Colour foreground{};
        Colour difference{};
        float distanceSquared = 0.0f;
        float colourWeight = 0.0f;
        if (e.available) {
            for (int k = 0; k < 3; ++k) {
                // Where the neighbourhood is already decided the estimate is the pixel itself.
                foreground[k] = (1.0f - keep) * e.foreground[k] + keep * centre[k];
                const float background = (1.0f - remove) * e.background[k] + remove * centre[k];
                difference[k] = background - foreground[k];
            }
            distanceSquared = float(double(difference[0] * difference[0]) + double(difference[1] * difference[1]) +
                                    double(difference[2] * difference[2]));
            const float d = std::sqrt(distanceSquared);
            const float confidence = std::fmin(std::fmax((d - threshold) / threshold, 0.0f), 1.0f);
            colourWeight = (1.0f - g) * confidence;
        }

        const float v = at([&](int i, int j) { return transparencyAt(i, j); });
        float t = 0.0f;
        if (colourWeight != 1.0f)
            t = (1.0f - colourWeight) * quinticStep(v);
        if (colourWeight != 0.0f) {
            // Only reached with d above the threshold, so d squared is well away from 0.
            const Colour median = crossMedian(r, c);
            float along = 0.0f;
            float centreAlong = 0.0f;
            for (int k = 0; k < 3; ++k) {
                along += (median[k] - foreground[k]) * difference[k];
                centreAlong += difference[k] * (centre[k] - foreground[k]);
            }
            const float p = along / distanceSquared;
            const float h = p * (1.0f - p + centreAlong / distanceSquared);
            t = t + colourWeight * std::fmin(std::fmax(h, 0.0f), 1.0f);
        }

        for (int k = 0; k < 3; ++k)
            target[k] = toSample<Format>(centre[k] - t * difference[k]);
        target[kAlphaChannel] = toSample<Format>((1.0f - t) * BlendScale<Format>::alpha);
    }

    // The geometric transparency of a workspace pixel: 0 at Keep, 1 at Delete, the share of
    // the distance from Keep elsewhere.
    float transparencyAt(int i, int j) const
    {
        const StatusByte s = in_.status(i, j);
        if (s & LmStatusKeep)
            return 0.0f;
        if (s & LmStatusDelete)
            return 1.0f;
        const DistancePair& d = in_.distances(i, j);
        return d[0] / (d[0] + d[1]);
    }

    blitz::Array<Pixel, 2>& output_;
    const blitz::Array<Pixel, 2>& input_;
    const BlendPassInputs& in_;
    StatusArray status_; // shares the caller's statuses, which the pass marks
    const Estimator& estimate_;
    float gate_;
    std::pair<int, int> rows_;
    std::pair<int, int> columns_;
    std::vector<AxisSample> columnSamples_;
};

[[maybe_unused]] bool contains(const IndexRect& outer, const IndexRect& inner)
{
    return intersectRect(outer, inner) == inner;
}

} // namespace

template <typename Format>
int membraneOctavesBlend(blitz::Array<typename Format::Pixel, 2> output,
                         const blitz::Array<typename Format::Pixel, 2>& input,
                         const blitz::Array<typename Format::Pixel, 2>& workingColour, const BlendPassInputs& inputs,
                         BlendMethod method, ProgressSpan span)
{
    if (inputs.regionRect.empty())
        return 0;
    assert(contains(inputs.contextRect, inputs.regionRect));
    assert(contains(domainOf(inputs.status), inputs.contextRect));
    ProgressSpan steps = span;
    if (method == BlendMethod::Membrane) {
        const MembraneEstimator estimate(inputs, BlendScale<Format>::colour, steps);
        RegionBlender<Format, MembraneEstimator>(output, input, inputs, estimate).run(steps.sub(1.0f));
    } else {
        const OctavesEstimator<typename Format::Pixel> estimate(inputs, workingColour, steps);
        RegionBlender<Format, OctavesEstimator<typename Format::Pixel>>(output, input, inputs, estimate)
            .run(steps.sub(1.0f));
    }
    return 0;
}

template <typename Format>
int membraneOctavesBlendFrom8(blitz::Array<ImagePixel16, 2> output, const blitz::Array<ImagePixel16, 2>& input,
                              const blitz::Array<ImagePixel8, 2>& workingColour, const BlendPassInputs& inputs,
                              BlendMethod method, ProgressSpan span)
{
    blitz::Array<ImagePixel16, 2> widened;
    // Only the Octaves pyramids read the working colour image.
    if (method == BlendMethod::Octaves && workingColour.numElements() != 0) {
        widened.reference(blitz::Array<ImagePixel16, 2>(
            blitz::Range(workingColour.lbound(0), workingColour.ubound(0)),
            blitz::Range(workingColour.lbound(1), workingColour.ubound(1))));
        const float factor = BlendScale<Format>::colour;
        for (int i = workingColour.lbound(0); i <= workingColour.ubound(0); ++i)
            for (int j = workingColour.lbound(1); j <= workingColour.ubound(1); ++j)
                for (int k = 0; k < 4; ++k)
                    widened(i, j)[k] = std::uint16_t(float(workingColour(i, j)[k]) * factor);
    }
    return membraneOctavesBlend<Format>(output, input, widened, inputs, method, span);
}

template int membraneOctavesBlend<Output8>(blitz::Array<ImagePixel8, 2>, const blitz::Array<ImagePixel8, 2>&,
                                           const blitz::Array<ImagePixel8, 2>&, const BlendPassInputs&, BlendMethod,
                                           ProgressSpan);
template int membraneOctavesBlend<Output16>(blitz::Array<ImagePixel16, 2>, const blitz::Array<ImagePixel16, 2>&,
                                            const blitz::Array<ImagePixel16, 2>&, const BlendPassInputs&, BlendMethod,
                                            ProgressSpan);
template int membraneOctavesBlend<Output16Half>(blitz::Array<ImagePixel16, 2>, const blitz::Array<ImagePixel16, 2>&,
                                                const blitz::Array<ImagePixel16, 2>&, const BlendPassInputs&,
                                                BlendMethod, ProgressSpan);
template int membraneOctavesBlendFrom8<Output16>(blitz::Array<ImagePixel16, 2>, const blitz::Array<ImagePixel16, 2>&,
                                                 const blitz::Array<ImagePixel8, 2>&, const BlendPassInputs&,
                                                 BlendMethod, ProgressSpan);
template int membraneOctavesBlendFrom8<Output16Half>(blitz::Array<ImagePixel16, 2>,
                                                     const blitz::Array<ImagePixel16, 2>&,
                                                     const blitz::Array<ImagePixel8, 2>&, const BlendPassInputs&,
                                                     BlendMethod, ProgressSpan);
