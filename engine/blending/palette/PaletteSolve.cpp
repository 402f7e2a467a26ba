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

// The sample nearest the cluster mean; the first of equally near ones.
template <typename T>
Vec3 representative(const ColourCluster<T>& cluster)
{
    const Vec3 mean = clusterMean(cluster);
    double best = DBL_MAX;
    Vec3 chosen{};
    for (const ColourSample<T>& s : cluster.samples) {
        const Vec3 e = minus(toVec3(s), mean);
        const double d2 = dot(e, e);
        if (d2 < best) {
            best = d2;
            chosen = toVec3(s);
        }
    }
    return chosen;
}

// Per sample, its squared Mahalanobis-like distance from the cluster mean under the
// inverse scatter matrix; zero for clusters of one sample and for flat scatters.
template <typename T>
void samplePenalties(std::vector<double>& penalties, const ColourCluster<T>& cluster)
{
    penalties.assign(cluster.size(), 0.0);
    if (cluster.size() < 2)
        return;
    const Vec3 mean = clusterMean(cluster);
    const SymMatrix3 s = scatterMatrix(cluster.moments, cluster.sums, mean);
    const SymMatrix3 a = symmetricAdjugate(s);
    const double det = s[0] * a[0] + s[3] * a[3] + s[5] * a[5];
    if (!(std::fabs(det) >= 1e-5))
        return;
    SymMatrix3 inv;
    for (int k = 0; k < 6; ++k)
        inv[k] = a[k] / det;
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        const Vec3 e = minus(toVec3(cluster.samples[i]), mean);
        penalties[i] = e[0] * e[0] * inv[0] + e[1] * e[1] * inv[1] + e[2] * e[2] * inv[2] +
                       2.0 * (e[0] * e[1] * inv[3] + e[0] * e[2] * inv[5] + e[1] * e[2] * inv[4]);
    }
}

template <typename T>
void collectRepresentatives(std::vector<Vec3>& out, const std::vector<ColourCluster<T>>& clusters)
{
    out.clear();
    for (const ColourCluster<T>& cluster : clusters)
        out.push_back(representative(cluster));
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
    const Quadrant<T>* cell = &levels[std::size_t(startLevel)](row / cellSize, column / cellSize);
    for (; cell != nullptr; cell = cell->parent, ++found.level)
        if (cell->hasSamples()) {
            found.clusters = &cell->clusters;
            return found;
        }
    return found;
}

template <typename T>
void solveBlendPixels(BlendFit& fit, const std::vector<ColourCluster<T>>& foreground,
                      const std::vector<ColourCluster<T>>& background, const Colour3f& colour, SolveScratch& scratch)
{
    const Vec3 c{colour[0], colour[1], colour[2]};

    // Phase 1: the cluster pair.
    collectRepresentatives(scratch.foregroundRepresentatives, foreground);
    collectRepresentatives(scratch.backgroundRepresentatives, background);
    float best = -FLT_MAX;
    const ColourCluster<T>* chosenForeground = nullptr;
    const ColourCluster<T>* chosenBackground = nullptr;
    for (std::size_t i = 0; i < foreground.size(); ++i)
        for (std::size_t j = 0; j < background.size(); ++j) {
            const float score =
                projectOnSegment(scratch.foregroundRepresentatives[i], scratch.backgroundRepresentatives[j], c).score;
            if (score > best) {
                best = score;
                chosenForeground = &foreground[i];
                chosenBackground = &background[j];
            }
        }
    fit.score = -FLT_MAX;
    if (chosenForeground == nullptr)
        return;

    // Phase 2: the sample pair inside the chosen clusters.
    samplePenalties(scratch.foregroundPenalties, *chosenForeground);
    samplePenalties(scratch.backgroundPenalties, *chosenBackground);
    for (std::size_t i = 0; i < chosenForeground->size(); ++i) {
        const Vec3 f = toVec3(chosenForeground->samples[i]);
        for (std::size_t j = 0; j < chosenBackground->size(); ++j) {
            const Vec3 b = toVec3(chosenBackground->samples[j]);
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
        if (f.clusters == nullptr)
            throw EmptyPaletteError("Empty foreground palette");
        if (b.clusters == nullptr)
            throw EmptyPaletteError("Empty background palette");

        BlendFit attempt = best;
        solveBlendPixels(attempt, *f.clusters, *b.clusters, c, scratch);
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
template void solveBlendPixels(BlendFit&, const std::vector<ColourCluster<std::uint8_t>>&,
                               const std::vector<ColourCluster<std::uint8_t>>&, const Colour3f&, SolveScratch&);
template void solveBlendPixels(BlendFit&, const std::vector<ColourCluster<std::uint16_t>>&,
                               const std::vector<ColourCluster<std::uint16_t>>&, const Colour3f&, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<std::uint8_t>&, const PaletteLevels<std::uint8_t>&,
                                    const Colour3f&, int, int, float, SolveScratch&);
template BlendFit solveAcrossLevels(int, int, const PaletteLevels<std::uint16_t>&, const PaletteLevels<std::uint16_t>&,
                                    const Colour3f&, int, int, float, SolveScratch&);

} // namespace orvane::matting
