// The palette pipeline end to end on a synthetic edge: a Keep side of one colour, a Delete
// side of another and a band between them whose colours mix the two.
#include "engine/blending/palette/ChoicesBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/PixelStatus.h"
#include "tests/engine/ProgressRecorder.h"

using namespace orvane::matting;

namespace {

constexpr int kRows = 12, kColumns = 16;
constexpr int kBandFirst = 6, kBandLast = 9; // columns of the Blend band
constexpr std::uint8_t kPrevious = 77;       // what the output held before

template <typename Pixel>
std::array<int, 4> channels(const Pixel& p)
{
    return {p[0], p[1], p[2], p[3]};
}

// The foreground share of a band column: 0.8, 0.6, 0.4, 0.2 across the band.
float foregroundShare(int column) { return 1.0f - float(column - kBandFirst + 1) / 5.0f; }

template <typename Format>
struct EdgeFixture {
    using Pixel = typename Format::Pixel;
    using Sample = typename Format::Sample;
    // Colours scaled from 8-bit values into the format's full scale.
    static constexpr float kScale = float(Format::fullScale) / 255.0f;

    blitz::Array<Pixel, 2> source, output;
    StatusArray status;
    IndexRect region{0, 0, kRows - 1, kColumns - 1};

    EdgeFixture(int scale = 1)
        : source(kRows * scale, kColumns * scale), output(kRows * scale, kColumns * scale), status(kRows, kColumns)
    {
        for (int r = 0; r < kRows * scale; ++r)
            for (int c = 0; c < kColumns * scale; ++c)
                source(r, c) = colourAt(c / scale);
        output = Pixel(kPrevious, kPrevious, kPrevious, kPrevious);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                status(r, c) = LmStatusWorkMarkB | (c < kBandFirst ? LmStatusKeep : c > kBandLast ? LmStatusDelete : LmStatusBlend);
    }

    static Pixel colourAt(int column)
    {
        const float a = column < kBandFirst ? 1.0f : column > kBandLast ? 0.0f : foregroundShare(column);
        const float red[3] = {200, 40, 30}, blue[3] = {20, 30, 180};
        Pixel p;
        for (int k = 0; k < 3; ++k)
            p[k] = Sample(std::lround((a * red[k] + (1 - a) * blue[k]) * kScale));
        p[3] = Sample(Format::fullScale);
        return p;
    }

    int run(ProgressSpan span = ProgressSpan(), std::string* failure = nullptr, int scale = 1)
    {
        return choicesBlend<Format>(output, source, status, region,
                                    PaletteBlendParams{float(scale), float(scale), 0.5f, 0.5f}, span, failure);
    }
    bool untouched() const
    {
        for (auto it = output.begin(); it != output.end(); ++it)
            if (channels(*it) != std::array<int, 4>{kPrevious, kPrevious, kPrevious, kPrevious})
                return false;
        return true;
    }
};

template <typename Format>
class PaletteBlend : public ::testing::Test {};
using Formats = ::testing::Types<PaletteFormat8, PaletteFormat16, PaletteFormat16Half>;
TYPED_TEST_SUITE(PaletteBlend, Formats);

} // namespace

TYPED_TEST(PaletteBlend, ResolvesTheEdge)
{
    using Fixture = EdgeFixture<TypeParam>;
    const int w = TypeParam::fullScale;
    Fixture f;
    ASSERT_EQ(f.run(), 0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const auto out = f.output(r, c), in = f.source(r, c);
            if (c < kBandFirst) {
                EXPECT_EQ(channels(out), (std::array<int, 4>{in[0], in[1], in[2], w})) << r << "," << c;
            } else if (c > kBandLast) {
                EXPECT_EQ(channels(out), (std::array<int, 4>{0, 0, 0, 0})) << r << "," << c;
            } else {
                // The background share g of the mix, and the alpha it gives.
                const float g = 1.0f - foregroundShare(c);
                const float alpha = float(w) * (1.0f - (g + g * g * g * (g * (6 * g - 15) + 10)) / 2.0f);
                EXPECT_NEAR(out[3], alpha, 0.02 * w) << r << "," << c;
                // The colour with the background removed is the Keep side's.
                const auto keep = Fixture::colourAt(0);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(out[k], keep[k], 0.03 * w) << r << "," << c << " channel " << k;
            }
        }
}

TYPED_TEST(PaletteBlend, WritesOnlyUnsettledPixelsOfThePass)
{
    EdgeFixture<TypeParam> f;
    f.status(3, 7) |= LmStatusWorkMarkA;               // settled by an earlier pass
    f.status(4, 8) &= std::uint8_t(~LmStatusWorkMarkB); // not in this pass
    f.region = IndexRect(0, 0, kRows - 1, kColumns - 3);
    ASSERT_EQ(f.run(), 0);
    for (const auto& [r, c] : {std::pair{3, 7}, std::pair{4, 8}, std::pair{0, kColumns - 2}, std::pair{5, kColumns - 1}})
        EXPECT_EQ(f.output(r, c)[3], kPrevious) << r << "," << c;
    EXPECT_NE(f.output(3, 8)[3], kPrevious);
}

TYPED_TEST(PaletteBlend, NothingToBlendReportsOnceAndWritesNothing)
{
    EdgeFixture<TypeParam> f;
    f.status |= std::uint8_t(LmStatusWorkMarkA);
    ProgressRecorder log;
    EXPECT_EQ(f.run(ProgressSpan(&log, 0.0f)), 0);
    EXPECT_TRUE(f.untouched());
    EXPECT_EQ(log.fractions, (std::vector<float>{0.0f, 0.05f}));
}

TYPED_TEST(PaletteBlend, EmptyPaletteFailsAndLeavesTheOutput)
{
    struct Case {
        std::uint8_t replaced, by;
        const char* message;
    };
    const Case cases[] = {
        {LmStatusKeep, LmStatusBlend, "Empty foreground palette"},
        {LmStatusDelete, LmStatusBlend, "Empty background palette"},
        {LmStatusKeep | LmStatusDelete, LmStatusBlend, "Empty foreground palette"},
    };
    for (const Case& k : cases) {
        EdgeFixture<TypeParam> f;
        for (auto it = f.status.begin(); it != f.status.end(); ++it)
            if ((*it & k.replaced) != 0)
                *it = std::uint8_t((*it & ~(LmStatusKeep | LmStatusDelete)) | k.by);
        std::string failure;
        EXPECT_EQ(f.run(ProgressSpan(), &failure), 1) << k.message;
        EXPECT_EQ(failure, k.message);
        EXPECT_TRUE(f.untouched()) << k.message;
    }
}

TYPED_TEST(PaletteBlend, ProgressRunsThroughTheStagesInOrder)
{
    EdgeFixture<TypeParam> f;
    ProgressRecorder log;
    ASSERT_EQ(f.run(ProgressSpan(&log, 0.0f)), 0);
    ASSERT_GE(log.fractions.size(), 10u);
    EXPECT_FLOAT_EQ(log.fractions[1], 0.05f);
    EXPECT_FLOAT_EQ(log.fractions.back(), 0.98f);
    EXPECT_TRUE(std::is_sorted(log.fractions.begin(), log.fractions.end()));
    // Stage boundaries: keep palette level 0 (half of 0.05..0.11), delete palette level 0
    // (half of 0.11..0.19), the keep edge found (0.2), the pixels to solve found (0.05 of
    // 0.2..0.9), the smoothing's last report (0.9 of 0.9..0.97) and the output's first row
    // (0.97). The solve between them reports only while its starter waits within an operation.
    for (const float expected : {0.08f, 0.15f, 0.2f, 0.235f, 0.963f, 0.97f})
        EXPECT_TRUE(std::any_of(log.fractions.begin(), log.fractions.end(),
                                [&](float p) { return std::fabs(p - expected) < 1e-6f; }))
            << expected;
}

TYPED_TEST(PaletteBlend, CancellationPropagates)
{
    for (const int at : {3, 12}) {
        EdgeFixture<TypeParam> f;
        ProgressRecorder log;
        log.cancelAtReport = at;
        EXPECT_THROW(f.run(ProgressSpan(&log, 0.0f)), LmExCancel) << at;
    }
}

TYPED_TEST(PaletteBlend, OutputAtTwiceTheWorkspaceResolution)
{
    const int w = TypeParam::fullScale;
    EdgeFixture<TypeParam> f(2);
    ASSERT_EQ(f.run(ProgressSpan(), nullptr, 2), 0);
    for (int r = 0; r < 2 * kRows; ++r) {
        // Away from the band's edges every bilinear neighbour has the side's class.
        EXPECT_EQ(f.output(r, 2)[3], w) << r;
        EXPECT_EQ(f.output(r, 2)[0], f.source(r, 2)[0]) << r;
        EXPECT_EQ(f.output(r, 2 * kColumns - 3)[3], 0) << r;
        // Inside the band the alpha falls from the Keep side to the Delete side.
        EXPECT_GT(f.output(r, 2 * kBandFirst + 1)[3], f.output(r, 2 * kBandLast)[3]) << r;
    }
}

TYPED_TEST(PaletteBlend, EmptySourceEndsAtOnce)
{
    EdgeFixture<TypeParam> f;
    const blitz::Array<typename TypeParam::Pixel, 2> none(0, 0);
    EXPECT_EQ(choicesBlend<TypeParam>(none, none, f.status, f.region, PaletteBlendParams{}, ProgressSpan()), 0);
}
