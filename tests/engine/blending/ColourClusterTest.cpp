/*
 * Checks how a set of colour samples is split in two across its direction of greatest spread.
 * Samples are appended to a cluster, clusterPrincipalAxis then leaves it with statistics, largest
 * eigenvalue and axis that cover them, and splitCluster moves one group into the cluster it
 * returns. The tests climb that path from the cubic root solver to whole splits. A refused split
 * returns an empty cluster and must leave the source unchanged.
 */
#include "engine/blending/palette/ColourCluster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orvane::matting;

namespace {

template <typename T>
ColourCluster<T> clusterOf(const std::vector<ColourSample<T>>& samples)
{
    ColourCluster<T> c;
    for (const auto& s : samples)
        c.append(s);
    // Must follow the last append, so that the eigenvalue and axis describe the whole set and the
    // cluster is ready to split.
    clusterPrincipalAxis(c);
    return c;
}

// S x for the scatter matrix S held as 00, 11, 22, 01, 12, 02.
Vec3 multiply(const SymMatrix3& s, const Vec3& x)
{
    // The matrix is symmetric, so each off-diagonal entry serves two rows: row 0 reads elements 0,
    // 3 and 5, row 1 reads 3, 1 and 4.
    return {s[0] * x[0] + s[3] * x[1] + s[5] * x[2], s[3] * x[0] + s[1] * x[1] + s[4] * x[2],
            s[5] * x[0] + s[4] * x[1] + s[2] * x[2]};
}

} // namespace

TEST(ColourCluster, LargestCubicRootInEveryBranch)
{
    struct Case {
        double a, b, c, root;
    };
    // Coefficients of x^3 + a x^2 + b x + c. For the third case, x = 3 gives 27 - 54 + 33 - 6 = 0.
    const Case cases[] = {
        {-3, 3, -1, 1},         // triple root: d = 0
        {0, 0, -1, 1},          // one real root: d > 0
        {-6, 11, -6, 3},        // roots 1, 2, 3: trigonometric form
        {-4, 5, -2, 2},         // roots 1, 1, 2: d = 0, the simple root is the larger
        {0, -1, 0, 1},          // roots -1, 0, 1
        {-2, 0, 0, 2},          // roots 0, 0, 2 (a rank-one scatter)
        {3, 3, 1, -1},          // triple root at -1
    };
    for (const Case& k : cases)
        EXPECT_NEAR(largestCubicRoot(k.a, k.b, k.c), k.root, 1e-9) << k.a << " " << k.b << " " << k.c;
}

TEST(ColourCluster, MomentsSumsAndMeanAreExact)
{
    // One sample makes each sum 255 and each product 255 * 255 = 65025; a single point has no
    // spread, hence eigenvalue 0.
    const auto white = clusterOf<float>({{255, 255, 255}});
    for (double m : white.moments)
        EXPECT_EQ(m, 65025.0);
    for (double s : white.sums)
        EXPECT_EQ(s, 255.0);
    EXPECT_EQ(white.eigenvalue, 0.0);

    const auto two = clusterOf<std::uint8_t>({{1, 2, 3}, {3, 4, 5}});
    EXPECT_EQ(clusterMean(two), (Vec3{2, 3, 4}));
    // Raw sums of products in the order 00, 11, 22, 01, 12, 02, not centred on the mean: 00 is 1 +
    // 9 = 10 and 01 is 1*2 + 3*4 = 14.
    EXPECT_EQ(two.moments, (SymMatrix3{10, 20, 34, 14, 26, 18}));
    EXPECT_EQ(two.sampleValues, (std::vector<float>{0.0f, 0.0f}));
}

TEST(ColourCluster, AxisIsTheEigenvectorOfTheLargestEigenvalue)
{
    // On random clusters: S axis = lambda axis, and lambda is the largest eigenvalue (the
    // trace bounds the sum of the three non-negative eigenvalues from above).
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<ColourSample<std::uint8_t>> samples;
        const int n = 2 + int(random() % 30);
        // The unequal ranges, 256, 64 and 8 values, stretch the clusters mostly along the first
        // channel.
        for (int i = 0; i < n; ++i)
            samples.push_back({std::uint8_t(random()), std::uint8_t(random() % 64), std::uint8_t(random() % 8)});
        const auto c = clusterOf(samples);
        const SymMatrix3 s = scatterMatrix(c.moments, c.sums, clusterMean(c));
        const Vec3 sa = multiply(s, c.axis);
        const double norm = std::sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
        // The axis is not of unit length, so both sides below are divided by its norm, which must
        // not be zero.
        ASSERT_GT(norm, 0.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(sa[k] / norm, c.eigenvalue * c.axis[k] / norm, 1e-6 * (1 + c.eigenvalue));
        // The largest of three eigenvalues is at least their average, a third of the trace.
        EXPECT_GE(c.eigenvalue, (s[0] + s[1] + s[2]) / 3.0 - 1e-9);
    }
}

TEST(ColourCluster, DegenerateClustersHaveNoAxisAndCannotSplit)
{
    for (const auto& samples : {std::vector<ColourSample<std::uint8_t>>{{7, 8, 9}},
                                std::vector<ColourSample<std::uint8_t>>{{7, 8, 9}, {7, 8, 9}, {7, 8, 9}}}) {
        auto c = clusterOf(samples);
        EXPECT_EQ(c.eigenvalue, 0.0);
        EXPECT_EQ(c.axis, (Vec3{0, 0, 0}));
        const auto before = c.samples;
        // Even a minimum distance of zero yields no split when there is no spread.
        EXPECT_TRUE(splitCluster(c, 0.0).empty());
        EXPECT_EQ(c.samples, before);
    }
    // With no samples there is no mean to divide out, yet both calls must cope.
    ColourCluster<std::uint8_t> empty;
    clusterPrincipalAxis(empty);
    EXPECT_TRUE(splitCluster(empty, 0.0).empty());
}

TEST(ColourCluster, SplitAcceptedOnlyBeyondTheMinimumDistance)
{
    // Samples (0,0,0) and (2,0,0): eigenvalue 2, axis (4,0,0), halves' means 2 apart.
    auto c = clusterOf<std::uint8_t>({{0, 0, 0}, {2, 0, 0}});
    // The mean is (1,0,0), so the squared deviations add up to 1 + 1 = 2.
    EXPECT_NEAR(c.eigenvalue, 2.0, 1e-12);
    EXPECT_NEAR(c.axis[0], 4.0, 1e-9);
    EXPECT_EQ(c.sums, (Vec3{2, 0, 0}));
    EXPECT_EQ(c.moments, (SymMatrix3{4, 0, 0, 0, 0, 0}));

    // Tried on a copy, so that the accepted split below starts from the same cluster.
    auto refused = c;
    EXPECT_TRUE(splitCluster(refused, 2.0).empty()); // exactly the minimum distance
    EXPECT_EQ(refused.samples, c.samples);
    EXPECT_EQ(refused.moments, c.moments);
    EXPECT_EQ(refused.eigenvalue, c.eigenvalue);

    const auto part = splitCluster(c, 1.0);
    ASSERT_EQ(part.samples, (std::vector<ColourSample<std::uint8_t>>{{2, 0, 0}}));
    EXPECT_EQ(c.samples, (std::vector<ColourSample<std::uint8_t>>{{0, 0, 0}}));
    // The moved sample's share is gone: sums 2 - 2 and moments 4 - 4 leave zero, and one remaining
    // sample has no axis.
    EXPECT_EQ(c.sums, (Vec3{0, 0, 0}));
    EXPECT_EQ(c.moments, (SymMatrix3{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.eigenvalue, 0.0);
    EXPECT_EQ(c.axis, (Vec3{0, 0, 0}));
}

TEST(ColourCluster, SplitMovesTheFarGroupInOrderWithItsValues)
{
    std::vector<ColourSample<std::uint8_t>> samples = {{10, 5, 5}, {200, 5, 6}, {12, 6, 5}, {205, 4, 5}, {11, 5, 4}};
    auto c = clusterOf(samples);
    for (std::size_t i = 0; i < c.size(); ++i)
        c.sampleValues[i] = float(i); // values travel with their samples
    // The mean red is 438 / 5 = 87.6, so samples 1 and 3 lie beyond it and move.
    const auto part = splitCluster(c, 10.0);
    EXPECT_EQ(part.samples, (std::vector<ColourSample<std::uint8_t>>{{200, 5, 6}, {205, 4, 5}}));
    EXPECT_EQ(part.sampleValues, (std::vector<float>{1, 3}));
    EXPECT_EQ(c.samples, (std::vector<ColourSample<std::uint8_t>>{{10, 5, 5}, {12, 6, 5}, {11, 5, 4}}));
    EXPECT_EQ(c.sampleValues, (std::vector<float>{0, 2, 4}));

    // The kept half's statistics, updated by subtraction, equal a fresh computation.
    auto fresh = clusterOf(c.samples);
    // Sums and products of small integers are exact in double, so subtraction leaves no rounding
    // error and strict equality holds.
    EXPECT_EQ(c.sums, fresh.sums);
    EXPECT_EQ(c.moments, fresh.moments);
    EXPECT_DOUBLE_EQ(c.eigenvalue, fresh.eigenvalue);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(c.axis[k], fresh.axis[k]);
}

TEST(ColourCluster, ClustersThatDifferOnlyWithoutRedStillSplit)
{
    // Same red in every sample: the main direction has no red component, yet the two green
    // groups are far apart and must come apart.
    for (const auto& samples : {std::vector<ColourSample<float>>{{500, 10, 7}, {500, 900, 7}, {500, 12, 7}, {500, 905, 7}},
                                std::vector<ColourSample<float>>{{500, 7, 10}, {500, 7, 900}, {500, 7, 12}, {500, 7, 905}}}) {
        auto c = clusterOf(samples);
        EXPECT_GT(c.eigenvalue, 0.0);
        // The groups' means are 11 and 902.5, far more than 100 apart.
        const auto part = splitCluster(c, 100.0);
        ASSERT_EQ(part.size(), 2u);
        EXPECT_EQ(c.size(), 2u);
        // The larger values must be the ones returned, which also pins the direction of the axis
        // when red does not vary.
        EXPECT_EQ(part.samples[0], samples[1]);
        EXPECT_EQ(part.samples[1], samples[3]);
    }
}
