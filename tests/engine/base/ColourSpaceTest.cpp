/*
 * Pins down the colour conversions to exact byte values. Small helpers turn three ints into the
 * forms the code under test takes: a byte triple that rgbToHls overwrites in place with hue,
 * lightness and saturation, or a packed word for channelValue and hueOf. The same colours go
 * through several routes that must agree, so a change to the rounding or the order of tests in one
 * route shows up against the others. The rest covers the expansion of quantised values, the
 * permitted channel pairs and the diagnostics for a hue that cannot be determined.
 */
#include "engine/base/ColourSpace.h"

#include "engine/base/Diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Hls {
    int h, l, s;
    bool operator==(const Hls&) const = default;
};

// Lets a failed comparison print the three values; GoogleTest finds it because it sits in the same
// namespace as Hls.
std::ostream& operator<<(std::ostream& out, const Hls& v)
{
    return out << "(" << v.h << ", " << v.l << ", " << v.s << ")";
}

// The conversion works in place, so the array holds red, green, blue before the call and hue,
// lightness, saturation after it.
Hls hlsOf(int r, int g, int b)
{
    uint8_t triple[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
    rgbToHls(triple, 255.0f);
    return {triple[0], triple[1], triple[2]};
}

uint32_t packed(int r, int g, int b)
{
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

} // namespace

// For a grey the difference between largest and smallest component is 0, and for black and white
// the saturation's divisor is 0 as well, so these need an answer without dividing. Lightness must
// also come back as exactly v, without losing a step on the way through floating point.
TEST(ColourSpace, EveryGreyHasHueAndSaturationZero)
{
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(hlsOf(v, v, v), (Hls{0, v, 0})) << "grey " << v;
}

TEST(ColourSpace, PrimariesAndTheirMixes)
{
    // Results are cut, not rounded: yellow's hue is 255 / 6 = 42.5 and gives 42, magenta's is 5 *
    // 255 / 6 = 212.5 and gives 212, and a lightness of 127.5 gives 127.
    const struct {
        int r, g, b;
        Hls hls;
    } cases[] = {
        {255, 0, 0, {0, 127, 255}},     {0, 255, 0, {85, 127, 255}},    {0, 0, 255, {170, 127, 255}},
        {255, 255, 0, {42, 127, 255}},  // the red test comes first: h6 = 1
        {0, 255, 255, {127, 127, 255}}, {255, 0, 255, {212, 127, 255}},
        {1, 0, 0, {0, 0, 255}},         // d / (max + min) = 1
        {255, 1, 0, {0, 127, 255}},     // lightness 0.5 exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        EXPECT_EQ(hlsOf(c.r, c.g, c.b), c.hls);
        const uint32_t rgb = packed(c.r, c.g, c.b);
        EXPECT_EQ(channelValue(rgb, Vn::colour::hue), c.hls.h);
        EXPECT_EQ(channelValue(rgb, Vn::colour::lightness), c.hls.l);
        EXPECT_EQ(channelValue(rgb, Vn::colour::saturation), c.hls.s);
        EXPECT_EQ(channelValue(rgb, Vn::colour::red), c.r);
        EXPECT_EQ(channelValue(rgb, Vn::colour::green), c.g);
        EXPECT_EQ(channelValue(rgb, Vn::colour::blue), c.b);
    }
    // Channel 6 lies just past the six valid ones, and the answer for it is 0.
    EXPECT_EQ(channelValue(packed(9, 9, 9), Vn::colour::channel(6)), 0);
    EXPECT_EQ(channelValue(0x12345678u, Vn::colour::red), 0x34) << "the alpha byte is ignored";
}

TEST(ColourSpace, SaturationFormFollowsTheLightness)
{
    // Below one half S = d / (max + min), from one half on S = d / (2 - max - min); the rows
    // sit on both sides of one half, where the wrong form is off by a whole step.
    const struct {
        // The first two rows both come to 128 * 255 / 254 = 128.5, cut to 128. With the forms
        // swapped the divisor would be 256, giving 127.5 and so 127.
        int r, g, b, s;
    } cases[] = {
        {191, 63, 63, 128},   // L = 0.498: (128/255) / (254/255); the other form gives 127
        {192, 64, 64, 128},   // L = 0.502: (128/255) / (2 - 256/255); the other form gives 127
        {200, 50, 50, 153},   // L = 0.490: 150 / 250
        {200, 100, 100, 121}, // L = 0.588: 100 / 210
    };
    for (const auto& c : cases)
        EXPECT_EQ(hlsOf(c.r, c.g, c.b).s, c.s) << c.r << ", " << c.g << ", " << c.b;
}

TEST(ColourSpace, HueOfMatchesTheFullConversionForEveryColour)
{
    // Mismatches are counted rather than asserted one by one, since the loop visits 2^24 colours
    // and a systematic error would otherwise flood the output.
    int mismatches = 0;
    for (uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
        uint8_t triple[3] = {Vn::colour::redOf(rgb), Vn::colour::greenOf(rgb), Vn::colour::blueOf(rgb)};
        rgbToHls(triple, 255.0f);
        if (hueOf(rgb, 255.0f) != triple[0] || channelValue(rgb, Vn::colour::hue) != triple[0])
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ColourSpace, ExpandQuantisedReplicatesTheBits)
{
    // The kept bits are repeated downwards to fill the byte. For q = 16 and k = 3 the five bits
    // 10000 become 10000100, which is 132; for q = 1 and k = 6 the pair 01 becomes 01010101, which
    // is 85.
    const struct {
        int q;
        unsigned k;
        int expanded;
    } cases[] = {
        {31, 3, 255}, {0, 3, 0}, {16, 3, 132}, {1, 7, 255}, {0, 7, 0}, {15, 4, 255}, {8, 4, 136},
        {63, 2, 255}, {127, 1, 255}, {7, 5, 255}, {3, 6, 255}, {1, 6, 85},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandQuantised(uint8_t(c.q), c.k), c.expanded) << c.q << " >> " << c.k;
    // A shift of 0 has lost nothing, and 9 is more than a byte holds; in both cases the value must
    // come back unchanged.
    for (int q = 0; q < 256; ++q) {
        EXPECT_EQ(expandQuantised(uint8_t(q), 0), q);
        EXPECT_EQ(expandQuantised(uint8_t(q), 9), q);
    }
    // Quantising then expanding keeps both ends and the order of the bins.
    for (unsigned k = 1; k <= 7; ++k) {
        EXPECT_EQ(expandQuantised(0, k), 0) << k;
        EXPECT_EQ(expandQuantised(uint8_t(255 >> k), k), 255) << k;
        for (int q = 1; q <= (255 >> k); ++q)
            EXPECT_GT(expandQuantised(uint8_t(q), k), expandQuantised(uint8_t(q - 1), k)) << q << " >> " << k;
    }
}

TEST(ColourSpace, SupportedPairsAreTwoChannelsOfOneFamily)
{
    // Each family of three channels gives 3 * 2 = 6 ordered pairs of different channels, so two
    // families give 12. The loops run one step past the valid range at both ends, and those
    // indices must add nothing.
    int supported = 0;
    for (int a = -1; a <= 6; ++a)
        for (int b = -1; b <= 6; ++b)
            supported += Vn::colour::isSupportedPair(a, b);
    EXPECT_EQ(supported, 12);
    EXPECT_TRUE(Vn::colour::isSupportedPair(Vn::colour::saturation, Vn::colour::hue));
    EXPECT_FALSE(Vn::colour::isSupportedPair(Vn::colour::hue, Vn::colour::red));
    EXPECT_FALSE(Vn::colour::isSupportedPair(Vn::colour::red, Vn::colour::red));
    EXPECT_EQ(Vn::colour::thirdRgbChannel(Vn::colour::green, Vn::colour::red), Vn::colour::blue);
}

// No hue test matches only for components that are not numbers (a scale of 0 makes them so):
// the diagnostic goes to the error stream and the conversion goes on with hue 0.
TEST(ColourSpace, UnmatchedHueIsReportedAndGivesHueZero)
{
    struct Capture {
        std::vector<std::string> lines;
        // Static because the sink is a plain function pointer; the capture object travels through
        // the second argument.
        static void sink(const char* line, void* self) { static_cast<Capture*>(self)->lines.emplace_back(line); }
    } capture;
    setDiagnosticSink(&Capture::sink, &capture);
    uint8_t triple[3] = {0, 0, 0};
    // A scale of 0 makes the components 0 / 0, which is NaN. NaN compares unequal even to itself,
    // so none of the hue tests can match.
    rgbToHls(triple, 0.0f);
    const uint8_t hue = hueOf(0, 0.0f);
    // The sink is detached before the checks, as a failed ASSERT returns at once and would leave
    // it pointing at a dead local object.
    setDiagnosticSink(nullptr, nullptr);

    EXPECT_EQ(triple[0], 0);
    EXPECT_EQ(hue, 0);
    ASSERT_EQ(capture.lines.size(), 7u) << "four lines from the conversion, three from hueOf";
    EXPECT_EQ(capture.lines[0].rfind("Shouldn't have got here", 0), 0u);
    EXPECT_NE(capture.lines[0].find("ColourSpace.cpp: "), std::string::npos);
    EXPECT_EQ(capture.lines[1].rfind("RGB: ", 0), 0u);
    EXPECT_EQ(capture.lines[2].rfind("Max: ", 0), 0u);
    EXPECT_NE(capture.lines[2].find(". Min: "), std::string::npos);
    EXPECT_EQ(capture.lines[3].rfind("S: ", 0), 0u);
    EXPECT_EQ(capture.lines[4].rfind("Shouldn't have got here", 0), 0u);
    EXPECT_EQ(capture.lines[6].rfind("Max: ", 0), 0u);
}
