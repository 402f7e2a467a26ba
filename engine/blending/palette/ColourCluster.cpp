#include "engine/blending/palette/ColourCluster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::matting {

namespace {

// The real cube root, sign kept; pow rather than std::cbrt so that roots come out the same
// on every platform's maths library.
double signedCubeRoot(double x)
{
    const double r = std::pow(std::fabs(x), 1.0 / 3.0);
    return x < 0.0 ? -r : r;
}

double squaredNorm(const Vec3& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// eigenvalue and axis from the cluster's moments and sums, N being its sample count.
template <typename T>
void updatePrincipalAxis(ColourCluster<T>& c, std::size_t n)
{
    const double inverseCount = 1.0 / double(n);
    const Vec3 mean{c.sums[0] * inverseCount, c.sums[1] * inverseCount, c.sums[2] * inverseCount};
    const SymMatrix3 s = scatterMatrix(c.moments, c.sums, mean);
    const SymMatrix3 adj = symmetricAdjugate(s);

    // Characteristic polynomial x^3 + a x^2 + b x + c of S.
    const double a = -(s[0] + s[1] + s[2]);
    const double b = adj[0] + adj[1] + adj[2];
    const double d = -(s[0] * adj[0] + s[3] * adj[3] + s[5] * adj[5]);
    const double lambda = largestCubicRoot(a, b, d);
    c.eigenvalue = lambda;

    // The columns of adj(S - lambda I). Any non-zero one is the eigenvector; the first
    // vanishes whenever the eigenvector has no R component, so take the longest.
    const std::array<Vec3, 3> columns{{
        {lambda * (lambda - (s[1] + s[2])) + adj[0], lambda * s[3] + adj[3], lambda * s[5] + adj[5]},
        {lambda * s[3] + adj[3], lambda * (lambda - (s[0] + s[2])) + adj[1], lambda * s[4] + adj[4]},
        {lambda * s[5] + adj[5], lambda * s[4] + adj[4], lambda * (lambda - (s[0] + s[1])) + adj[2]},
    }};
    std::size_t longest = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (squaredNorm(columns[k]) > squaredNorm(columns[longest]))
            longest = k;
    c.axis = columns[longest];
}

double project(const Vec3& axis, double r, double g, double b) { return r * axis[0] + g * axis[1] + b * axis[2]; }

} // namespace

template <typename T>
Vec3 sampleSums(const ColourSample<T>* first, const ColourSample<T>* last)
{
    Vec3 sums{0.0, 0.0, 0.0};
    for (; first != last; ++first)
        for (int k = 0; k < 3; ++k)
            sums[k] += (*first)[k];
    return sums;
}

template <typename T>
SymMatrix3 sampleMoments(const ColourSample<T>* first, const ColourSample<T>* last)
{
    SymMatrix3 m{};
    for (; first != last; ++first) {
        // Products of two channel values are exact in double (two mantissas of 24 bits at most).
        const double r = (*first)[0], g = (*first)[1], b = (*first)[2];
        m[0] += r * r;
        m[1] += g * g;
        m[2] += b * b;
        m[3] += r * g;
        m[4] += g * b;
        m[5] += r * b;
    }
    return m;
}

template <typename T>
Vec3 sampleMean(const ColourSample<T>* first, const ColourSample<T>* last)
{
    const Vec3 sums = sampleSums(first, last);
    const double inverseCount = 1.0 / double(last - first);
    return {sums[0] * inverseCount, sums[1] * inverseCount, sums[2] * inverseCount};
}

template <typename T>
void clusterMoments(ColourCluster<T>& c)
{
    c.moments = sampleMoments(c.samples.data(), c.samples.data() + c.samples.size());
}

template <typename T>
Vec3 clusterMean(const ColourCluster<T>& c)
{
    const double inverseCount = 1.0 / double(c.size());
    return {c.sums[0] * inverseCount, c.sums[1] * inverseCount, c.sums[2] * inverseCount};
}

SymMatrix3 scatterMatrix(const SymMatrix3& m, const Vec3& sums, const Vec3& mean)
{
    return {m[0] - sums[0] * mean[0], m[1] - sums[1] * mean[1], m[2] - sums[2] * mean[2],
            m[3] - sums[1] * mean[0], m[4] - sums[2] * mean[1], m[5] - sums[0] * mean[2]};
}

SymMatrix3 symmetricAdjugate(const SymMatrix3& m)
{
    return {m[1] * m[2] - m[4] * m[4], m[0] * m[2] - m[5] * m[5], m[0] * m[1] - m[3] * m[3],
            m[4] * m[5] - m[2] * m[3], m[3] * m[5] - m[0] * m[4], m[3] * m[4] - m[1] * m[5]};
}

double largestCubicRoot(double a, double b, double c)
{
    const double q = (a * a - 3.0 * b) * (1.0 / 9.0);
    const double r = (2.0 * a * a * a - 9.0 * a * b + 27.0 * c) * (1.0 / 54.0);
    const double d = r * r - q * q * q;
    const double shift = a / 3.0;

    if (d >= 0.0) {
        const double root = std::sqrt(d);
        const double sa = signedCubeRoot(root - r);
        const double sb = signedCubeRoot(-r - root);
        const double first = sa + sb - shift;
        if (d > 0.0)
            return first;
        const double second = -(sa + sb) / 2.0 - shift;
        return second > first ? second : first;
    }

    // Three real roots (then q > 0).
    const double t = r / std::sqrt(q * q * q);
    const double theta = std::atan2(std::sqrt(1.0 - t * t), t);
    const double twoPi = 2.0 * std::numbers::pi;
    const double m = std::min({std::cos(theta / 3.0), std::cos((theta + twoPi) / 3.0), std::cos((theta - twoPi) / 3.0)});
    return -2.0 * std::sqrt(q) * m - shift;
}

template <typename T>
void clusterPrincipalAxis(ColourCluster<T>& c)
{
    if (c.empty())
        return;
    c.sums = sampleSums(c.samples.data(), c.samples.data() + c.samples.size());
    clusterMoments(c);
    updatePrincipalAxis(c, c.size());
}

template <typename T>
ColourCluster<T> splitCluster(ColourCluster<T>& c, double minDistance)
{
    const std::size_t n = c.size();
    if (n == 0)
        return ColourCluster<T>();
    const Vec3 mean = clusterMean(c);
    const double cut = project(c.axis, mean[0], mean[1], mean[2]);
    const auto leaves = [&](const ColourSample<T>& s) { return project(c.axis, s[0], s[1], s[2]) > cut; };

    // Measure the samples beyond the cut before moving any: a refused split then costs no
    // copy. Their sums are taken in sample order, as the leaving cluster's own would be.
    Vec3 leavingSums{0.0, 0.0, 0.0};
    std::size_t leavingCount = 0;
    for (const ColourSample<T>& s : c.samples)
        if (leaves(s)) {
            for (int k = 0; k < 3; ++k)
                leavingSums[k] += s[k];
            ++leavingCount;
        }
    if (leavingCount == 0 || leavingCount == n)
        return ColourCluster<T>();
    double distance2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double delta = leavingSums[k] / double(leavingCount) - (c.sums[k] - leavingSums[k]) / double(n - leavingCount);
        distance2 += delta * delta;
    }
    if (!(std::sqrt(distance2) > minDistance))
        return ColourCluster<T>();

    // Accepted. The leaving part gets its storage before `c` changes, so that an allocation
    // failure leaves `c` as it was; the kept samples then close up in place, in order.
    ColourCluster<T> leaving;
    leaving.samples.reserve(leavingCount);
    leaving.sampleValues.reserve(leavingCount);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ColourSample<T> s = c.samples[i];
        if (leaves(s)) {
            leaving.samples.push_back(s);
            leaving.sampleValues.push_back(c.sampleValues[i]);
        } else {
            c.samples[kept] = s;
            c.sampleValues[kept] = c.sampleValues[i];
            ++kept;
        }
    }
    c.samples.resize(kept);
    c.sampleValues.resize(kept);
    clusterPrincipalAxis(leaving);
    for (int k = 0; k < 6; ++k)
        c.moments[k] -= leaving.moments[k];
    for (int k = 0; k < 3; ++k)
        c.sums[k] -= leaving.sums[k];
    updatePrincipalAxis(c, c.size());
    return leaving;
}

template Vec3 sampleSums(const ColourSample<std::uint8_t>*, const ColourSample<std::uint8_t>*);
template Vec3 sampleSums(const ColourSample<float>*, const ColourSample<float>*);
template SymMatrix3 sampleMoments(const ColourSample<std::uint8_t>*, const ColourSample<std::uint8_t>*);
template SymMatrix3 sampleMoments(const ColourSample<float>*, const ColourSample<float>*);
template Vec3 sampleMean(const ColourSample<std::uint8_t>*, const ColourSample<std::uint8_t>*);
template Vec3 sampleMean(const ColourSample<float>*, const ColourSample<float>*);
template void clusterMoments(ColourCluster<std::uint8_t>&);
template void clusterMoments(ColourCluster<float>&);
template Vec3 clusterMean(const ColourCluster<std::uint8_t>&);
template Vec3 clusterMean(const ColourCluster<float>&);
template void clusterPrincipalAxis(ColourCluster<std::uint8_t>&);
template void clusterPrincipalAxis(ColourCluster<float>&);
template ColourCluster<std::uint8_t> splitCluster(ColourCluster<std::uint8_t>&, double);
template ColourCluster<float> splitCluster(ColourCluster<float>&, double);

} // namespace orvane::matting
