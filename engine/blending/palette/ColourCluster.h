// Colour clusters of the palette method: a list of colour samples with the running
// statistics that the palette builder splits by and the per-pixel solve reads. A split cuts
// a cluster by the plane through its mean normal to its principal axis, the eigenvector of
// the largest eigenvalue of its scatter matrix; both come in closed form (cubic and
// adjugate), without iteration.
//
// Channel values are in 8-bit steps (see PaletteSteps.h): 8-bit samples as they are, 16-bit
// ones as floats. Every statistic is accumulated in double from exact products, so for 8-bit
// samples, and 16-bit ones that are widened 8-bit samples, sums and moments are exact
// integers and the kept half of a split can be updated by subtraction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::matting {

// A symmetric 3x3 matrix as its six distinct elements in the order 00, 11, 22, 01, 12, 02
// (for colour moments: RR, GG, BB, RG, GB, RB).
using SymMatrix3 = std::array<double, 6>;
using Vec3 = std::array<double, 3>;

// One colour sample: R, G, B of the channel type T (std::uint8_t or float, in 8-bit steps).
template <typename T>
using ColourSample = std::array<T, 3>;

template <typename T>
struct ColourCluster {
    SymMatrix3 moments{}; // sums of RR, GG, BB, RG, GB, RB over the samples
    Vec3 sums{};          // sums of R, G, B over the samples
    std::vector<ColourSample<T>> samples; // in insertion order
    double eigenvalue = 0.0;              // largest eigenvalue of the scatter matrix
    Vec3 axis{};                          // its eigenvector, not normalised
    std::vector<float> sampleValues;      // one per sample, parallel to `samples`

    std::size_t size() const { return samples.size(); }
    bool empty() const { return samples.empty(); }
    // Appends a sample with the value 0; the statistics are not updated.
    void append(const ColourSample<T>& s)
    {
        samples.push_back(s);
        sampleValues.push_back(0.0f);
    }
};

// Sums of R, G, B and the six sums of channel products over the samples [first, last),
// exact in double.
template <typename T>
Vec3 sampleSums(const ColourSample<T>* first, const ColourSample<T>* last);
template <typename T>
SymMatrix3 sampleMoments(const ColourSample<T>* first, const ColourSample<T>* last);
// Their sums x (1 / N); only for a non-empty range.
template <typename T>
Vec3 sampleMean(const ColourSample<T>* first, const ColourSample<T>* last);

// moments = the six sums of channel products over the samples (zeros when empty).
template <typename T>
void clusterMoments(ColourCluster<T>& c);

// sums x (1 / N); only for clusters with samples.
template <typename T>
Vec3 clusterMean(const ColourCluster<T>& c);

// The scatter matrix (N times the covariance) from moments, sums and the mean.
SymMatrix3 scatterMatrix(const SymMatrix3& moments, const Vec3& sums, const Vec3& mean);

// The adjugate of a symmetric matrix, itself symmetric.
SymMatrix3 symmetricAdjugate(const SymMatrix3& m);

// The largest real root of x^3 + a x^2 + b x + c.
double largestCubicRoot(double a, double b, double c);

// Recomputes sums, moments, eigenvalue and axis from the samples; leaves an empty cluster
// alone. The axis is the column of adj(S - eigenvalue I) with the largest norm, so that a
// cluster whose main direction lacks one channel still gets an axis to be cut along.
template <typename T>
void clusterPrincipalAxis(ColourCluster<T>& c);

// Cuts `c` by the plane through its mean normal to its axis. The samples beyond the plane
// leave in the returned cluster (with their statistics) when the two halves' means are
// farther apart than `minDistance`; otherwise, or when every sample lies on one side, the
// returned cluster is empty and `c` is unchanged.
template <typename T>
ColourCluster<T> splitCluster(ColourCluster<T>& c, double minDistance);

} // namespace orvane::matting
