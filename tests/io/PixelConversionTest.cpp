#include "engine/api/LmEngine.h"
#include "io/PixelConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One pixel of four equal channels through the whole-image conversion of a layout.
uchar convertedChannel(int layout, quint16 value)
{
    quint16 from[4] = {value, value, value, value};
    uchar to[4] = {};
    twConvertImageTo8({1, 1, reinterpret_cast<uchar*>(from), 8}, layout, {1, 1, to, 4});
    return to[0];
}

} // namespace

TEST(PixelConversion, ChannelsOfBothScalesConvertToTheNearestOrTruncatedByte)
{
    const struct {
        int layout;
        quint16 value;
        uchar expected;
    } cases[] = {
        {LmFormatRgba16, 0, 0},        {LmFormatRgba16, 128, 0},        {LmFormatRgba16, 129, 1},
        {LmFormatRgba16, 32768, 128},  {LmFormatRgba16, 65535, 255},    {LmFormatRgba16Half, 128, 0},
        {LmFormatRgba16Half, 129, 1},  {LmFormatRgba16Half, 16384, 127}, {LmFormatRgba16Half, 32767, 254},
        {LmFormatRgba16Half, 32768, 255},
        // Above the host's white: clamped, not wrapped round to a dark byte.
        {LmFormatRgba16Half, 32769, 255}, {LmFormatRgba16Half, 40000, 255}, {LmFormatRgba16Half, 65535, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertedChannel(c.layout, c.value), c.expected) << "layout " << c.layout << ", " << c.value;
}

TEST(PixelConversion, ChannelOrderIsKept)
{
    const quint16 from[4] = {0, 32768, 65535, 257};
    uchar to[4] = {};
    twConvertPixel<TwFullScale>(from, to);
    EXPECT_EQ(std::vector<int>(to, to + 4), (std::vector<int>{0, 128, 255, 1}));
}

TEST(PixelConversion, HostScaleBecomesFullScale)
{
    quint16 from[8] = {32768, 16384, 1, 0, 40000, 65535, 32767, 2};
    quint16 to[8] = {};
    twConvertHostToFullScale({2, 1, reinterpret_cast<uchar*>(from), 16}, {2, 1, reinterpret_cast<uchar*>(to), 16});
    EXPECT_EQ(std::vector<int>(to, to + 8), (std::vector<int>{65535, 32767, 1, 0, 65535, 65535, 65533, 3}));
}

TEST(PixelConversion, PaddedAndUnpaddedRowsGiveTheSameImage)
{
    const int width = 5;
    const int height = 3;
    const int padding16 = 24;
    const int padding8 = 12;
    std::vector<quint16> unpadded16(size_t(width * height * 4));
    for (size_t i = 0; i < unpadded16.size(); ++i)
        unpadded16[i] = quint16(i * 2731 % 40000);
    const int row16 = width * 8 + padding16;
    std::vector<uchar> padded16(size_t(row16 * height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&padded16[size_t(y * row16)], &unpadded16[size_t(y * width * 4)], size_t(width * 8));

    for (const int layout : {int(LmFormatRgba16), int(LmFormatRgba16Half)}) {
        SCOPED_TRACE(layout);
        std::vector<uchar> flat(size_t(width * height * 4));
        const int row8 = width * 4 + padding8;
        std::vector<uchar> padded(size_t(row8 * height), 0xA5);
        ASSERT_TRUE(twConvertImageTo8({width, height, reinterpret_cast<uchar*>(unpadded16.data()), width * 8}, layout,
                                      {width, height, flat.data(), width * 4}));
        ASSERT_TRUE(twConvertImageTo8({width, height, padded16.data(), row16}, layout,
                                      {width, height, padded.data(), row8}));
        for (int y = 0; y < height; ++y) {
            const auto row = padded.begin() + y * row8;
            EXPECT_TRUE(std::equal(row, row + width * 4, flat.begin() + y * width * 4)) << "row " << y;
            EXPECT_TRUE(std::all_of(row + width * 4, row + row8, [](uchar b) { return b == 0xA5; }))
                << "the padding after row " << y << " is left alone";
        }
    }
}

TEST(PixelConversion, OtherLayoutsConvertNothing)
{
    quint16 from[4] = {65535, 65535, 65535, 65535};
    uchar to[4] = {7, 7, 7, 7};
    EXPECT_FALSE(twConvertImageTo8({1, 1, reinterpret_cast<uchar*>(from), 8}, LmFormatRgba8, {1, 1, to, 4}));
    EXPECT_EQ(to[0], 7);
}
