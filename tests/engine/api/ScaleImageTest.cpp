#include "engine/api/LmEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

// A caller image of four 8-bit channels; `padding` bytes end each row, so that rows are
// stepped by the bytes per row rounded down to whole pixels.
struct Image {
    int32_t width;
    int32_t height;
    uint32_t bytesPerRow;
    std::vector<uint8_t> bytes;

    Image(int32_t w, int32_t h, uint32_t padding = 0, uint8_t fill = 0)
        : width(w), height(h), bytesPerRow(uint32_t(w) * 4 + padding),
          bytes(std::size_t(bytesPerRow) * std::size_t(std::max(h, 0)), fill)
    {
    }
    uint8_t* pixel(int row, int column) { return &bytes[std::size_t(row) * (bytesPerRow / 4 * 4) + column * 4]; }
};

Image randomImage(int32_t w, int32_t h, uint32_t padding, unsigned seed)
{
    Image image(w, h, padding);
    std::mt19937 random(seed);
    for (uint8_t& b : image.bytes)
        b = uint8_t(random());
    return image;
}

std::vector<int> reports;
int recordReport(int percent, void*)
{
    reports.push_back(percent);
    return 2; // cancelling must not stop image scaling
}

int scale(Image& destination, const Image& source, int32_t destinationFormat = LmFormatRgba8,
          int32_t sourceFormat = LmFormatRgba8)
{
    reports.clear();
    return LmScaleImage(destination.width, destination.height, destination.bytesPerRow, destinationFormat,
                        destination.bytes.data(), source.width, source.height, source.bytesPerRow, sourceFormat,
                        source.bytes.data(), recordReport, nullptr);
}

// The blocks written out pixel by pixel: for each row of the F x F square the first and
// last column taken.
std::vector<std::pair<int, int>> blockRows(int factor)
{
    switch (factor) {
    case 2:
        return {{0, 1}, {0, 1}};
    case 4:
        return {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
    default:
        return {{2, 5}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {2, 5}};
    }
}

// The reduction of one channel over the block whose square starts at (row, column), by a
// full sort.
uint8_t blockMedian(Image& source, int factor, int row, int column, int channel)
{
    std::vector<int> values;
    const auto rows = blockRows(factor);
    for (int r = 0; r < factor; ++r)
        for (int c = rows[r].first; c <= rows[r].second; ++c)
            values.push_back(source.pixel(row + r, column + c)[channel]);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return uint8_t((values[n / 2 - 1] + values[n / 2]) / 2);
}

// The expected destination: full blocks first; then the last row from the source's last
// `factor` rows and the last column from its last `factor` columns, where the sides are
// not multiples of the factor.
Image expectedReduction(Image& source, int factor)
{
    Image expected((source.width + factor - 1) / factor, (source.height + factor - 1) / factor);
    auto put = [&](int i, int j, int row, int column) {
        for (int k = 0; k < 4; ++k)
            expected.pixel(i, j)[k] = blockMedian(source, factor, row, column, k);
    };
    const int fullRows = source.height / factor;
    const int fullColumns = source.width / factor;
    for (int i = 0; i < fullRows; ++i)
        for (int j = 0; j < fullColumns; ++j)
            put(i, j, factor * i, factor * j);
    if (source.height % factor != 0)
        for (int j = 0; j < expected.width; ++j)
            put(expected.height - 1, j, source.height - factor, std::min(factor * j, source.width - factor));
    if (source.width % factor != 0)
        for (int i = 0; i < expected.height; ++i)
            put(i, expected.width - 1, std::min(factor * i, source.height - factor), source.width - factor);
    return expected;
}

std::vector<uint8_t> pixelsOf(Image& image)
{
    std::vector<uint8_t> out;
    for (int r = 0; r < image.height; ++r)
        out.insert(out.end(), image.pixel(r, 0), image.pixel(r, 0) + 4 * image.width);
    return out;
}

} // namespace

TEST(ScaleImage, TwoByTwoBlockTakesTheMeanOfTheMiddleValuesPerChannel)
{
    Image source(2, 2);
    // Channel by channel the four pixels' values; each channel's middle pair comes from
    // other pixels.
    const std::array<std::array<uint8_t, 4>, 4> channels = {{
        {10, 20, 30, 200}, // 20 and 30: 25
        {200, 30, 20, 10}, // 25 again, from the other two pixels
        {0, 0, 255, 255},  // 127, rounded down
        {1, 2, 3, 4},      // 2
    }};
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k)
            source.pixel(p / 2, p % 2)[k] = channels[k][p];
    Image destination(1, 1);
    ASSERT_EQ(scale(destination, source), LmOk);
    EXPECT_EQ(pixelsOf(destination), (std::vector<uint8_t>{25, 25, 127, 2}));
}

TEST(ScaleImage, CutCornersOfLargerBlocksAreIgnored)
{
    for (const int factor : {4, 8}) {
        SCOPED_TRACE(factor);
        Image source = randomImage(factor, factor, 0, 3);
        Image before(1, 1);
        ASSERT_EQ(scale(before, source), LmOk);
        // Every pixel of the square outside the block takes an extreme value.
        const auto rows = blockRows(factor);
        for (int r = 0; r < factor; ++r)
            for (int c = 0; c < factor; ++c)
                if (c < rows[r].first || c > rows[r].second)
                    std::fill_n(source.pixel(r, c), 4, uint8_t(r % 2 ? 255 : 0));
        Image after(1, 1);
        ASSERT_EQ(scale(after, source), LmOk);
        EXPECT_EQ(pixelsOf(after), pixelsOf(before));
    }
}

TEST(ScaleImage, OddSidesOverlapTheLastBlock)
{
    // Three rows into two: row 0 from source rows 0-1, row 1 from rows 1-2. Row 1 holds
    // 100, so both results lie between it and the row beside it.
    Image source(2, 3);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k) {
            source.pixel(0, c)[k] = 10;
            source.pixel(1, c)[k] = 100;
            source.pixel(2, c)[k] = 200;
        }
    Image destination(1, 2);
    ASSERT_EQ(scale(destination, source), LmOk);
    EXPECT_EQ(pixelsOf(destination), (std::vector<uint8_t>{55, 55, 55, 55, 150, 150, 150, 150}));
}

TEST(ScaleImage, EveryDestinationPixelIsItsBlockMedian)
{
    struct Case {
        int32_t width, height, factor;
        uint32_t padding;
    };
    const Case cases[] = {
        {6, 4, 2, 0},   {7, 5, 2, 3},  // odd sides; rows padded by a part of a pixel
        {16, 12, 4, 8}, {9, 9, 4, 0},  // 9 x 9 into 3 x 3: ratio 3 reduces by 4
        {10, 13, 4, 0}, {24, 16, 8, 0},
        {13, 13, 8, 0},                // into 2 x 2: ratio 7 reduces by 8
        {12, 12, 8, 0},                // into 2 x 2: ratio 6, still reduced by 8
        {17, 30, 8, 5},                // into 3 x 4: ratios 6 and 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.factor);
        Image source = randomImage(c.width, c.height, c.padding, unsigned(c.width * 31 + c.height));
        Image expected = expectedReduction(source, c.factor);
        Image destination(expected.width, expected.height, 2, 0xcd);
        ASSERT_EQ(scale(destination, source), LmOk);
        EXPECT_EQ(pixelsOf(destination), pixelsOf(expected));
        EXPECT_EQ(reports, std::vector<int>{100});
    }
}

TEST(ScaleImage, EqualSizesCopyTheSource)
{
    Image source = randomImage(5, 3, 6, 8);
    Image destination(5, 3, 1);
    ASSERT_EQ(scale(destination, source), LmOk);
    EXPECT_EQ(pixelsOf(destination), pixelsOf(source));
}

TEST(ScaleImage, RefusedArgumentsWriteAndReportNothing)
{
    struct Case {
        const char* what;
        int32_t destinationWidth, destinationHeight, destinationFormat, sourceFormat;
        int32_t sourceWidth, sourceHeight;
        uint32_t destinationBytesPerRow = 0; // 0: the destination's own
        bool nullDestination = false, nullSource = false;
    };
    const Case cases[] = {
        {"destination format 2", 2, 2, LmFormatRgba16, LmFormatRgba8, 4, 4},
        {"source format 0", 2, 2, LmFormatRgba8, LmFormatStatus, 4, 4},
        {"source format 3", 2, 2, LmFormatRgba8, LmFormatRgba16Half, 4, 4},
        {"no destination pixels", 2, 2, LmFormatRgba8, LmFormatRgba8, 4, 4, 0, true},
        {"no source pixels", 2, 2, LmFormatRgba8, LmFormatRgba8, 4, 4, 0, false, true},
        {"empty source and destination", 0, 0, LmFormatRgba8, LmFormatRgba8, 0, 0},
        {"empty destination", 0, 2, LmFormatRgba8, LmFormatRgba8, 4, 4},
        {"negative source side", 2, 2, LmFormatRgba8, LmFormatRgba8, -4, 4},
        {"destination row shorter than its pixels", 2, 2, LmFormatRgba8, LmFormatRgba8, 4, 4, 7},
        {"destination larger than the source", 5, 4, LmFormatRgba8, LmFormatRgba8, 4, 4},
        {"no divisor gives the destination", 4, 4, LmFormatRgba8, LmFormatRgba8, 6, 6},
        {"sides of different divisors", 2, 1, LmFormatRgba8, LmFormatRgba8, 4, 4},
        {"ratio beyond 8", 1, 1, LmFormatRgba8, LmFormatRgba8, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Buffers never empty, so that only the case's own fault can be refused.
        Image source = randomImage(std::max(c.sourceWidth, 0), std::max(c.sourceHeight, 0), 0, 5);
        source.bytes.resize(std::max<std::size_t>(source.bytes.size(), 64));
        Image destination(std::max(c.destinationWidth, 0), std::max(c.destinationHeight, 0), 0, 0xcd);
        destination.bytes.resize(std::max<std::size_t>(destination.bytes.size(), 64), 0xcd);
        const std::vector<uint8_t> before = destination.bytes;
        const uint32_t destinationBytesPerRow = c.destinationBytesPerRow ? c.destinationBytesPerRow
                                                                         : destination.bytesPerRow;
        reports.clear();
        const int result = LmScaleImage(
            c.destinationWidth, c.destinationHeight, destinationBytesPerRow, c.destinationFormat,
            c.nullDestination ? nullptr : destination.bytes.data(), c.sourceWidth, c.sourceHeight,
            source.bytesPerRow, c.sourceFormat, c.nullSource ? nullptr : source.bytes.data(), recordReport, nullptr);
        EXPECT_EQ(result, LmNothingDone);
        EXPECT_EQ(destination.bytes, before);
        EXPECT_TRUE(reports.empty());
    }
}

TEST(ScaleImage, SourceShorterThanTheFactorFailsUntouched)
{
    // Ten columns into five is a reduction by 2, but a single row has no 2 x 2 block.
    Image source = randomImage(10, 1, 0, 4);
    Image destination(5, 1, 0, 0xcd);
    EXPECT_EQ(scale(destination, source), LmUnexpected);
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(20, 0xcd));
    EXPECT_EQ(reports, std::vector<int>{100});
}

TEST(ResolutionDivisor, LeastDivisorBringingThePixelCountDividedByItToTheLimit)
{
    struct Case {
        int32_t width, height, divisor;
    };
    const Case cases[] = {
        {2000, 2000, 1}, {2001, 2000, 2}, {4000, 2000, 2}, {4001, 2000, 4}, {4000, 3000, 4},
        {8000, 4000, 8}, {8000, 6000, 8},  // the largest divisor, even above the limit
        {65536, 65536, 8},                 // a count that a 32-bit product would lose
        {0, 5000, 1},   {5000, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LmResolutionDivisor(c.width, c.height), c.divisor) << c.width << " x " << c.height;
}
