// The palette method spreads its palettes, solve, smoothing and output over worker threads.
// Its result must not depend on how many there are, and must be the one the method gave when
// every step ran on one thread: the checksums below were taken from that serial pipeline.
#include "engine/blending/palette/ChoicesBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/base/PixelStatus.h"
#include "engine/base/ProcessorCount.h"

using namespace orvane::matting;

namespace {

// A noisy two-colour picture with a wiggly Blend band between Keep and Delete, the band
// mixing the sides, and a few settled or out-of-pass workspace pixels; the region leaves out
// the status array's edges. `scale` output pixels per workspace pixel.
template <typename Format>
struct BandPicture {
    using Pixel = typename Format::Pixel;
    static constexpr int kRows = 150, kColumns = 203; // workspace
    StatusArray status{kRows, kColumns};
    IndexRect region{2, 4, kRows - 3, kColumns - 2};
    blitz::Array<Pixel, 2> source;
    float scale;

    explicit BandPicture(int scale) : source(kRows * scale, kColumns * scale), scale(float(scale))
    {
        std::mt19937 random(29);
        for (int r = status.lbound(0); r <= status.ubound(0); ++r)
            for (int c = status.lbound(1); c <= status.ubound(1); ++c) {
                const double edge = c - 110.0 + 30.0 * std::sin(r / 13.0) + 6.0 * std::sin(r / 3.0 + c / 5.0);
                int s = LmStatusWorkMarkB | (edge < -9.0 ? LmStatusKeep : edge > 9.0 ? LmStatusDelete : LmStatusBlend);
                if (random() % 97 == 0)
                    s |= LmStatusWorkMarkA;
                if (random() % 89 == 0)
                    s &= ~LmStatusWorkMarkB;
                status(r, c) = std::uint8_t(s);
            }
        const int step = Format::fullScale / 255;
        for (int r = 0; r < source.rows(); ++r)
            for (int c = 0; c < source.columns(); ++c) {
                const double edge = c / scale - 110.0 + 30.0 * std::sin(r / scale / 13.0);
                const double keep = std::clamp(0.5 - edge / 24.0, 0.0, 1.0);
                Pixel p;
                for (int k = 0; k < 3; ++k) {
                    const double side = keep * (180.0 - 60.0 * k) + (1.0 - keep) * (30.0 + 70.0 * k);
                    p[k] = typename Format::Sample(std::clamp(int(side) + int(random() % 41) - 20, 0, 255) * step);
                }
                p[3] = typename Format::Sample(Format::fullScale);
                source(r, c) = p;
            }
    }

    // The output's FNV-1a checksum after the pipeline, on `threads` worker threads.
    std::uint64_t blend(int threads) const
    {
        const orvane::utility::ForcedProcessorCount count(threads);
        blitz::Array<Pixel, 2> output = source.copy();
        const int result = choicesBlend<Format>(output, source, status, region,
                                                PaletteBlendParams{scale, scale, 0.6f, 0.4f}, ProgressSpan());
        EXPECT_EQ(result, 0);
        std::uint64_t hash = 14695981039346656037ull;
        for (auto it = output.begin(); it != output.end(); ++it)
            for (int k = 0; k < 4; ++k) {
                hash ^= std::uint64_t((*it)[k]);
                hash *= 1099511628211ull;
            }
        return hash;
    }
};

template <typename Format>
void expectSerialResultOnAnyThreadCount(int scale, std::uint64_t serial)
{
    const BandPicture<Format> picture(scale);
    for (const int threads : {1, 3, 8})
        EXPECT_EQ(picture.blend(threads), serial) << threads << " threads, scale " << scale;
}

} // namespace

TEST(PaletteThreads, EightBitResultIsTheSerialOneOnAnyThreadCount)
{
    expectSerialResultOnAnyThreadCount<PaletteFormat8>(1, 0xa1f5fe64e5c9793aull);
    expectSerialResultOnAnyThreadCount<PaletteFormat8>(2, 0x1ae11719eede3649ull);
}

TEST(PaletteThreads, SixteenBitResultIsTheSerialOneOnAnyThreadCount)
{
    expectSerialResultOnAnyThreadCount<PaletteFormat16>(1, 0x9c8090c17af96b7full);
    expectSerialResultOnAnyThreadCount<PaletteFormat16Half>(3, 0xc4ba5485cbde4816ull);
}
