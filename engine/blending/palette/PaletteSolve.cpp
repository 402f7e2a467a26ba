#include "engine/blending/palette/PaletteSolve.h"

#include <cmath>

namespace orvane::matting {

namespace {

template <typename T>
Vec3 toVec3(const ColourSample<T>& s)
{
    return {double(s[0]), double(s[1]), double(s[2])};
}

// Per sample, its squared Mahalanobis-like distance from the cluster mean under the
// inverse scatter matrix; zero for clusters of one sample and for flat scatters.
template <typename T>
void samplePenalties(std::vector<double>& penalties, const ClusterList<T>& list, std::uint32_t k)
{
    const std::uint32_t n = list.clusterSize(k);
    penalties.assign(n, 0.0);
    if (n < 2)
        return;
    const Vec3 mean = sampleMean(list.begin(k), list.end(k));
    const SymMatrix3 s = scatterMatrix(sampleMoments(list.begin(k), list.end(k)),
                                       sampleSums(list.begin(k), list.end(k)), mean);
    const SymMatrix3 a = symmetricAdjugate(s);
    const double det = s[0] * a[0] + s[3] * a[3] + s[5] * a[5];
    if (!(std::fabs(det) >= 1e-5))
        return;
    SymMatrix3 inv;
    for (int i = 0; i < 6; ++i)
        inv[i] = a[i] / det;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ColourSample<T>& x = list.begin(k)[i];
        const Vec3 e{double(x[0]) - mean[0], double(x[1]) - mean[1], double(x[2]) - mean[2]};
        penalties[i] = e[0] * e[0] * inv[0] + e[1] * e[1] * inv[1] + e[2] * e[2] * inv[2] +
                       2.0 * (e[0] * e[1] * inv[3] + e[0] * e[2] * inv[5] + e[1] * e[2] * inv[4]);
    }
}

// True when a sample pair at this squared distance cannot score above `best` after the two
// penalties, so its square root need not be taken. The pair's total is at most
// -distance - penalties, and only a distance below -(best + penalties) can beat `best`;
// the margins (a relative 1e-6 on the square, 1e-12 of the magnitudes) dwarf every rounding
// of the score, the float conversions and the subtractions, so no pair that could win is
// skipped.
bool cannotBeat(float best, double foregroundPenalty, double backgroundPenalty, double squared)
{
    const double reach = std::fabs(double(best)) + std::fabs(foregroundPenalty) + std::fabs(backgroundPenalty);
    const double distance = 1e-12 * reach - ((double(best) + foregroundPenalty) + backgroundPenalty);
    return distance <= 0.0 || squared >= distance * distance * (1.0 + 1e-6);
}

// The distance loop is built twice, for the processor's widest vectors and for any x86-64:
// without fused multiply-adds both give the same bits. The loader picks one through a
// resolver that runs before ThreadSanitizer's runtime is up, so that build keeps one loop.
#if defined(__SANITIZE_THREAD__)
#define TW_VECTOR_CLONES
#else
#define TW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// squared[j] = the squared distance of the segment from background j to f, for every j.
TW_VECTOR_CLONES void
segmentDistances(const Vec3& f, const SegmentEndColumns& backgrounds, const Vec3& c, std::vector<double>& squared)
{
    const std::size_t n = backgrounds.size();
    squared.resize(n);
    // Local copies and plain pointers: the compiler need not fear that a write through `out`
    // changes them.
    const Vec3 colour = c;
    const SegmentEnd foreground = segmentEnd(f, colour);
    const double *red = backgrounds.red.data(), *green = backgrounds.green.data(), *blue = backgrounds.blue.data();
    const double *toRed = backgrounds.toRed.data(), *toGreen = backgrounds.toGreen.data(),
                 *toBlue = backgrounds.toBlue.data(), *toSquared = backgrounds.squared.data();
    double* __restrict out = squared.data();
    for (std::size_t j = 0; j < n; ++j) {
        const SegmentEnd background{{red[j], green[j], blue[j]}, {toRed[j], toGreen[j], toBlue[j]}, toSquared[j]};
        out[j] = segmentDistance(foreground, background, colour).squared;
    }
}

} // namespace

template <typename T>
void SegmentEndColumns::assign(const ColourSample<T>* first, const ColourSample<T>* last, const Vec3& c)
{
    for (std::vector<double>* column : {&red, &green, &blue, &toRed, &toGreen, &toBlue, &squared})
        column->clear();
    for (; first != last; ++first) {
        const SegmentEnd end = segmentEnd(toVec3(*first), c);
        red.push_back(end.colour[0]);
        green.push_back(end.colour[1]);
        blue.push_back(end.colour[2]);
        toRed.push_back(end.toC[0]);
        toGreen.push_back(end.toC[1]);
        toBlue.push_back(end.toC[2]);
        squared.push_back(end.squared);
    }
}

SolveScratch::SolveScratch()
{
    // A palette cell holds at most this many clusters, and a cluster this many samples.
    constexpr std::size_t kMostInCell = kMaxPaletteSplits + 1;
    for (std::vector<double>* v : {&backgrounds.red, &backgrounds.green, &backgrounds.blue, &backgrounds.toRed,
                                   &backgrounds.toGreen, &backgrounds.toBlue, &backgrounds.squared, &squared,
                                   &foregroundPenalties, &backgroundPenalties})
        v->reserve(kMostInCell);
}

template <typename T>
ClusterLookup<T> clustersAt(const PaletteLevels<T>& levels, int row, int column, int startLevel)
{
    ClusterLookup<T> found;
    found.level = startLevel;
    if (startLevel < 0 || startLevel >= int(levels.size())) {
        found.level = int(levels.size());
        return found;
    }
    const int cellSize = 1 << (startLevel + 1);
    const PaletteCell* cell = &levels[std::size_t(startLevel)].cells(row / cellSize, column / cellSize);
    for (; cell != nullptr; cell = cell->parent, ++found.level)
        if (cell->hasSamples()) {
            found.clusters = levels[std::size_t(found.level)].clustersOf(*cell);
            return found;
        }
    return found;
}

template <typename T>
void solveBlendPixels(BlendFit& fit, const ClusterList<T>& foreground, const ClusterList<T>& background,
                      const Colour3f& colour, SolveScratch& scratch)
{
    const Vec3 c{colour[0], colour[1], colour[2]};

    // Phase 1: the cluster pair.
    scratch.backgrounds.assign(background.representatives, background.representatives + background.size(), c);
    float best = -FLT_MAX;
    double bestSquared = HUGE_VAL;
    std::uint32_t chosenForeground = 0, chosenBackground = 0;
    bool chosen = false;
    for (std::uint32_t i = 0; i < foreground.size(); ++i) {
        segmentDistances(toVec3(foreground.representatives[i]), scratch.backgrounds, c, scratch.squared);
        for (std::uint32_t j = 0; j < background.size(); ++j) {
            const double squared = scratch.squared[j];
            if (!(squared < bestSquared))
                continue;
            const float score = segmentScore(squared);
            if (score > best) {
                best = score;
                bestSquared = squared;
                chosenForeground = i;
                chosenBackground = j;
                chosen = true;
            }
        }
    }
    fit.score = -FLT_MAX;
    if (!chosen)
        return;

    // Phase 2: the sample pair inside the chosen clusters.
    samplePenalties(scratch.foregroundPenalties, foreground, chosenForeground);
    samplePenalties(scratch.backgroundPenalties, background, chosenBackground);
    const ColourSample<T>* fgSamples = foreground.begin(chosenForeground);
    const ColourSample<T>* bgSamples = background.begin(chosenBackground);
    scratch.backgrounds.assign(bgSamples, background.end(chosenBackground), c);
    for (std::size_t i = 0; i < scratch.foregroundPenalties.size(); ++i) {
        const Vec3 f = toVec3(fgSamples[i]);
        const double foregroundPenalty = scratch.foregroundPenalties[i];
        segmentDistances(f, scratch.backgrounds, c, scratch.squared);
        for (std::size_t j = 0; j < scratch.backgroundPenalties.size(); ++j) {
            const double backgroundPenalty = scratch.backgroundPenalties[j];
            const double squared = scratch.squared[j];
            if (cannotBeat(fit.score, foregroundPenalty, backgroundPenalty, squared))
                continue;
            const float total = float((double(segmentScore(squared)) - foregroundPenalty) - backgroundPenalty);
            if (total > fit.score) {
                const Vec3 b = toVec3(bgSamples[j]);
                fit.score = total;
                fit.foreground = {float(f[0]), float(f[1]), float(f[2])};
                fit.background = {float(b[0]), float(b[1]), float(b[2])};
            }
        }
    }
}

template <typename T>
BlendFit solveAcrossLevels(int row, int column, const PaletteLevels<T>& foreground, const PaletteLevels<T>& background,
                           const Colour3f& c, int foregroundStart, int backgroundStart, float threshold,
                           SolveScratch& scratch)
{
    BlendFit best;
    const int lastForeground = int(foreground.size()) - 1, lastBackground = int(background.size()) - 1;
    for (;;) {
        const ClusterLookup<T> f = clustersAt(foreground, row, column, foregroundStart);
        const ClusterLookup<T> b = clustersAt(background, row, column, backgroundStart);
        if (f.clusters.empty())
            throw EmptyPaletteError("Empty foreground palette");
        if (b.clusters.empty())
            throw EmptyPaletteError("Empty background palette");

        BlendFit attempt = best;
        solveBlendPixels(attempt, f.clusters, b.clusters, c, scratch);
        if (attempt.score > best.score)
            best = attempt;
        if (attempt.score > threshold)
            break;
        if (f.level == lastForeground && b.level == lastBackground)
            break;
        foregroundStart = std::min(f.level + 1, lastForeground);
        backgroundStart = std::min(b.level + 1, lastBackground);
    }
    return best;
}

template void SegmentEndColumns::assign(const ColourSample<std::uint8_t>*, const ColourSample<std::uint8_t>*,
                                        const Vec3&);
template void SegmentEndColumns::assign(const ColourSample<float>*, const ColourSample<float>*, const Vec3&);
template ClusterLookup<std::uint8_t> clustersAt(const PaletteLevels<std::uint8_t>&, int, int, int);
template ClusterLookup<float> clustersAt(const PaletteLevels<float>&, int, int, int);
template void solveBlendPixels(BlendFit&, const ClusterList<std::uint8_t>&, const ClusterList<std::uint8_t>&,
                               const Colour3f&, SolveScratch&);
template void solveBlendPixels(BlendFit&, const ClusterList<float>&, const ClusterList<float>&,
                               const Colour3f&, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<std::uint8_t>&, const PaletteLevels<std::uint8_t>&,
                                    const Colour3f&, int, int, float, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<float>&, const PaletteLevels<float>&,
                                    const Colour3f&, int, int, float, SolveScratch&);

} // namespace orvane::matting
