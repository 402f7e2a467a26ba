#include "engine/blending/palette/PaletteSolve.h"

#include <cmath>

namespace orvane::matting {

namespace {

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double length(const Vec3& v) { return std::sqrt(dot(v, v)); }

template <typename T>
Vec3 toVec3(const ColourSample<T>& s)
{
    return {double(s[0]), double(s[1]), double(s[2])};
}

// The mean of a cluster's samples: their sums times 1 / N.
template <typename T>
Vec3 meanOf(const ClusterList<T>& list, std::uint32_t k)
{
    const Vec3 sums = sampleSums(list.begin(k), list.end(k));
    const double inverseCount = 1.0 / double(list.clusterSize(k));
    return {sums[0] * inverseCount, sums[1] * inverseCount, sums[2] * inverseCount};
}

// The sample nearest the cluster mean; the first of equally near ones.
template <typename T>
Vec3 representative(const ClusterList<T>& list, std::uint32_t k)
{
    const Vec3 mean = meanOf(list, k);
    double best = DBL_MAX;
    Vec3 chosen{};
    for (const ColourSample<T>* s = list.begin(k); s != list.end(k); ++s) {
        const Vec3 e = minus(toVec3(*s), mean);
        const double d2 = dot(e, e);
        if (d2 < best) {
            best = d2;
            chosen = toVec3(*s);
        }
    }
    return chosen;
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
    const Vec3 mean = meanOf(list, k);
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
        const Vec3 e = minus(toVec3(list.begin(k)[i]), mean);
        penalties[i] = e[0] * e[0] * inv[0] + e[1] * e[1] * inv[1] + e[2] * e[2] * inv[2] +
                       2.0 * (e[0] * e[1] * inv[3] + e[0] * e[2] * inv[5] + e[1] * e[2] * inv[4]);
    }
}

template <typename T>
void collectRepresentatives(std::vector<Vec3>& out, const ClusterList<T>& list)
{
    out.clear();
    for (std::uint32_t k = 0; k < list.size(); ++k)
        out.push_back(representative(list, k));
}

} // namespace

SegmentFit projectOnSegment(const Vec3& f, const Vec3& b, const Vec3& c)
{
    const Vec3 d = minus(f, b);
    SegmentFit fit;
    fit.alpha = float(dot(minus(c, b), d) / dot(d, d));
    if (fit.alpha < 0.0f || std::isnan(fit.alpha)) {
        fit.alpha = 0.0f;
        fit.score = float(-length(minus(c, b)));
        fit.projected = b;
    } else if (fit.alpha > 1.0f) {
        fit.alpha = 1.0f;
        fit.score = float(-length(minus(c, f)));
        fit.projected = f;
    } else {
        const double t = fit.alpha;
        const Vec3 onSegment{b[0] + t * d[0], b[1] + t * d[1], b[2] + t * d[2]};
        fit.score = float(-length(minus(c, onSegment)));
        fit.projected = {(1.0 - t) * b[0] + t * f[0], (1.0 - t) * b[1] + t * f[1], (1.0 - t) * b[2] + t * f[2]};
    }
    return fit;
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
    collectRepresentatives(scratch.foregroundRepresentatives, foreground);
    collectRepresentatives(scratch.backgroundRepresentatives, background);
    float best = -FLT_MAX;
    std::uint32_t chosenForeground = 0, chosenBackground = 0;
    bool chosen = false;
    for (std::uint32_t i = 0; i < foreground.size(); ++i)
        for (std::uint32_t j = 0; j < background.size(); ++j) {
            const float score =
                projectOnSegment(scratch.foregroundRepresentatives[i], scratch.backgroundRepresentatives[j], c).score;
            if (score > best) {
                best = score;
                chosenForeground = i;
                chosenBackground = j;
                chosen = true;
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
    for (std::size_t i = 0; i < scratch.foregroundPenalties.size(); ++i) {
        const Vec3 f = toVec3(fgSamples[i]);
        for (std::size_t j = 0; j < scratch.backgroundPenalties.size(); ++j) {
            const Vec3 b = toVec3(bgSamples[j]);
            const double score = projectOnSegment(f, b, c).score;
            const float total =
                float((score - scratch.foregroundPenalties[i]) - scratch.backgroundPenalties[j]);
            if (total > fit.score) {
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

template ClusterLookup<std::uint8_t> clustersAt(const PaletteLevels<std::uint8_t>&, int, int, int);
template ClusterLookup<std::uint16_t> clustersAt(const PaletteLevels<std::uint16_t>&, int, int, int);
template void solveBlendPixels(BlendFit&, const ClusterList<std::uint8_t>&, const ClusterList<std::uint8_t>&,
                               const Colour3f&, SolveScratch&);
template void solveBlendPixels(BlendFit&, const ClusterList<std::uint16_t>&, const ClusterList<std::uint16_t>&,
                               const Colour3f&, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<std::uint8_t>&, const PaletteLevels<std::uint8_t>&,
                                    const Colour3f&, int, int, float, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<std::uint16_t>&, const PaletteLevels<std::uint16_t>&,
                                    const Colour3f&, int, int, float, SolveScratch&);

} // namespace orvane::matting
