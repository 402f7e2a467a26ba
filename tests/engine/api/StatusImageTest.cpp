/*
 * Checks how a status image is made from a caller's pixels: full alpha gives an unassigned pixel,
 * anything less gives 0, and formats without alpha count as unassigned throughout. CallerImage
 * builds awkward input buffers, LmNewStatusImage converts them, and statusBytes strips the row
 * padding so that results can be compared as plain lists. The remaining tests cover row alignment,
 * refused geometry and unusable engines.
 */
#include "engine/api/EntryFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The tests do not release the images they make; TearDown expects LmFinish to return LmOk while
// they are still registered.
struct StatusImageFixture : ::testing::Test {
    void SetUp() override { engine = LmInit(); }
    void TearDown() override { EXPECT_EQ(LmFinish(engine), LmOk); }
    LmEngine* engine = nullptr;
};

// A caller image whose colour channels are all 0xff, so that reading any channel but the
// alpha shows; alphas are given row by row in the format's channel size. Rows are stepped
// by whole pixels, and the pixels start one byte into the buffer so that 16-bit channels
// are not aligned.
struct CallerImage {
    std::vector<std::uint8_t> bytes;
    // The offset of one byte must match the leading 1 in the constructor's buffer size and in its
    // alpha positions.
    const std::uint8_t* data() const { return bytes.data() + 1; }

    // With no alphas given the buffer simply stays 0xff, which is how the formats without an alpha
    // channel are set up.
    CallerImage(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t stride,
                const std::vector<std::uint16_t>& alphas)
        : bytes(1 + std::size_t(stride) * height, 0xff)
    {
        const std::size_t channel = format == LmFormatRgba8 ? 1 : 2;
        const std::size_t pixel = 4 * channel;
        // Rounds the stride down to whole pixels: 14 bytes with 4-byte pixels step by 12, and 30
        // bytes with 8-byte pixels step by 24.
        const std::size_t rowStep = std::size_t(stride) / pixel * pixel;
        for (std::size_t i = 0; i < alphas.size(); ++i) {
            // Alpha is the fourth channel. For 8-bit pixels with stride 14 and width 3, entry 4 is
            // row 1, column 1, so it lands at 1 + 12 + 4 + 3 = 20. Sixteen-bit values land on odd
            // addresses offsets, hence the memcpy instead of a direct store.
            const std::size_t at = 1 + (i / width) * rowStep + (i % width) * pixel + 3 * channel;
            if (channel == 1)
                bytes[at] = std::uint8_t(alphas[i]);
            else
                std::memcpy(&bytes[at], &alphas[i], 2);
        }
    }
};

// Steps by the stride but reads just the width, so padding bytes, whose content is not specified
// here, never enter a comparison.
std::vector<std::uint8_t> statusBytes(const LmImage& status)
{
    std::vector<std::uint8_t> out;
    for (std::int32_t r = 0; r < status.height; ++r)
        for (std::int32_t c = 0; c < status.width; ++c)
            out.push_back(static_cast<const std::uint8_t*>(status.data)[r * status.stride + c]);
    return out;
}

} // namespace

TEST_F(StatusImageFixture, StatusIsUnassignedWhereAlphaIsFull)
{
    struct Case {
        const char* what;
        std::int32_t format, stride;
        std::vector<std::uint16_t> alphas; // 3 x 2
        std::vector<std::uint8_t> expected;
    };
    // The values probe for exact equality with full alpha. In the half-scale format full is
    // 0x8000, so the larger 0x8001 and 0xffff must give 0. In the 16-bit row 0x00ff has one full
    // byte, which would fool a test that looked at a single byte.
    const std::vector<Case> cases = {
        {"8-bit", LmFormatRgba8, 12, {0xff, 0xfe, 0x00, 0x00, 0xff, 0x80}, {1, 0, 0, 0, 1, 0}},
        {"8-bit, stride not whole pixels", LmFormatRgba8, 14, {0xff, 0xfe, 0x00, 0x00, 0xff, 0x80}, {1, 0, 0, 0, 1, 0}},
        {"16-bit", LmFormatRgba16, 24, {0xffff, 0xfffe, 0x8000, 0x0000, 0xffff, 0x00ff}, {1, 0, 0, 0, 1, 0}},
        {"16-bit half scale", LmFormatRgba16Half, 30, {0x8000, 0xffff, 0x7fff, 0x0000, 0x8000, 0x8001},
         {1, 0, 0, 0, 1, 0}},
        {"status format: no alpha", LmFormatStatus, 3, {}, {1, 1, 1, 1, 1, 1}},
        {"unknown format: no alpha", 9, 12, {}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const CallerImage caller(c.format, 3, 2, c.stride, c.alphas);
        LmImage* status = LmNewStatusImage(engine, 3, 2, c.stride, c.format, caller.data());
        ASSERT_NE(status, nullptr) << c.what;
        EXPECT_EQ(status->format, LmFormatStatus) << c.what;
        EXPECT_EQ(statusBytes(*status), c.expected) << c.what;
    }
}

TEST_F(StatusImageFixture, StatusRowsAreAlignedToFourBytes)
{
    struct Case {
        std::int32_t width, expectedStride;
    };
    // Widths round up to the next multiple of four: 5 becomes 8, 8 stays 8 and 1 becomes 4.
    for (const Case c : {Case{5, 8}, Case{8, 8}, Case{1, 4}}) {
        const std::vector<std::uint8_t> pixels(4 * std::size_t(c.width) * 3, 0xff);
        LmImage* status = LmNewStatusImage(engine, c.width, 3, 4 * c.width, LmFormatRgba8, pixels.data());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->width, c.width);
        EXPECT_EQ(status->height, 3);
        EXPECT_EQ(status->stride, c.expectedStride) << "width " << c.width;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(status->data) % 4, 0u);
        EXPECT_EQ(statusBytes(*status), std::vector<std::uint8_t>(3 * std::size_t(c.width), LmStatusUnassigned));
    }
}

// Geometry that cannot describe readable pixels, or whose sizes do not fit 32 bits, is
// refused without touching the engine.
TEST_F(StatusImageFixture, UnusableCallerImagesGiveNull)
{
    const std::uint8_t pixels[64] = {};
    struct Case {
        const char* what;
        std::int32_t width, height, stride, format;
        const void* data;
    };
    // The wrapping width times 4 is 2^32 + 4, which cut to 32 bits equals the stride of 4 and
    // would look long enough. In the last row, INT_MAX rounded up to a multiple of four is 2^31,
    // one more than a signed 32-bit stride can hold.
    const Case cases[] = {
        {"null data", 2, 2, 8, LmFormatRgba8, nullptr},
        {"zero width", 0, 2, 8, LmFormatRgba8, pixels},
        {"zero height", 2, 0, 8, LmFormatRgba8, pixels},
        {"negative width", -2, 2, 8, LmFormatRgba8, pixels},
        {"negative height", 2, -2, 8, LmFormatRgba8, pixels},
        {"short stride", 2, 2, 7, LmFormatRgba8, pixels},
        {"short 16-bit stride", 2, 2, 15, LmFormatRgba16, pixels},
        {"negative stride", 2, 2, -8, LmFormatRgba8, pixels},
        {"row size wrapping 32 bits", 0x40000001, 1, 4, LmFormatRgba8, pixels},
        {"status stride beyond 32 bits", INT_MAX, 1, 0, 9, pixels},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LmNewStatusImage(engine, c.width, c.height, c.stride, c.format, c.data), nullptr) << c.what;
    // Must come before the successful call below, which registers an image.
    EXPECT_TRUE(engine->images.empty()) << "nothing left registered";
    EXPECT_FALSE(engine->broken);
    EXPECT_NE(LmNewStatusImage(engine, 2, 2, 8, LmFormatRgba8, pixels), nullptr) << "the engine stays usable";
}

TEST(StatusImage, BadEnginesGiveNull)
{
    const std::uint8_t pixels[8] = {};
    LmEngine* broken = LmInit();
    broken->broken = true;
    LmEngine* finished = LmInit();
    ASSERT_EQ(LmFinish(finished), LmOk);

    // The cast gives the list a single element type; a bare nullptr beside LmEngine pointers would
    // not deduce.
    for (LmEngine* engine : {static_cast<LmEngine*>(nullptr), finished, broken})
        EXPECT_EQ(LmNewStatusImage(engine, 2, 1, 8, LmFormatRgba8, pixels), nullptr);
    EXPECT_TRUE(broken->images.empty());

    // The flag was set by hand, so it is cleared by hand before the engine is finished and LmOk is
    // expected.
    broken->broken = false;
    EXPECT_EQ(LmFinish(broken), LmOk);
}
