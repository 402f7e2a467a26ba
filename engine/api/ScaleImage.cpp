// Making the working image: the source reduced by the resolution divisor, every channel of
// a working pixel the median of that channel over a round block of source pixels. Medians
// keep edges sharp and ignore single stray pixels, which the analysis would otherwise see.
#include "engine/api/EntryFrame.h"
#include "engine/api/LmInProgress.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kPixelBytes = 4;
constexpr std::int64_t kMaxWorkingPixels = 4000000;

// A caller's image of four 8-bit channels. Rows are stepped by whole pixels: the caller's
// bytes per row rounded down to a multiple of the pixel size.
template <typename Byte>
struct Pixels {
    std::int32_t width;
    std::int32_t height;
    std::ptrdiff_t rowStep;
    Byte* data;

    Byte* at(std::int32_t row, std::int32_t column) const
    {
        return data + row * rowStep + std::ptrdiff_t(column) * kPixelBytes;
    }
};

template <typename Byte>
Pixels<Byte> describe(std::int32_t width, std::int32_t height, std::uint32_t bytesPerRow, Byte* data)
{
    return {width, height, std::ptrdiff_t(bytesPerRow / kPixelBytes * kPixelBytes), data};
}

// Pixels present, positive sides, and rows no shorter than their pixels.
template <typename Byte>
bool isReadable(const Pixels<Byte>& image)
{
    return image.data && image.width > 0 && image.height > 0 &&
           image.rowStep >= std::ptrdiff_t(image.width) * kPixelBytes;
}

std::int32_t ceilDivide(std::int32_t a, std::int32_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// The least of 1, 2, 4 and 8 of which the destination is the source's reduction (each side
// divided and rounded up), or 0 when there is none. This is also the factor that the larger
// of the two side ratios (source side over destination side, rounded up) selects.
std::int32_t reductionFactor(const Pixels<const std::uint8_t>& source, const Pixels<std::uint8_t>& destination)
{
    for (const std::int32_t factor : {1, 2, 4, 8})
        if (ceilDivide(source.width, factor) == destination.width &&
            ceilDivide(source.height, factor) == destination.height)
            return factor;
    return 0;
}

// The columns of one row of a block, inclusive, relative to the block's square.
struct BlockRow {
    int first;
    int last;
};

// The block of a reduction by F: the F x F square, its corners cut for F = 4 and 8 so that
// the block is roughly round.
template <int F>
constexpr std::array<BlockRow, F> kBlockRows{};
template <>
constexpr std::array<BlockRow, 2> kBlockRows<2>{{{0, 1}, {0, 1}}};
template <>
constexpr std::array<BlockRow, 4> kBlockRows<4>{{{1, 2}, {0, 3}, {0, 3}, {1, 2}}};
template <>
constexpr std::array<BlockRow, 8> kBlockRows<8>{{{2, 5}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {2, 5}}};

template <int F>
constexpr std::size_t blockSize()
{
    std::size_t n = 0;
    for (const BlockRow& row : kBlockRows<F>)
        n += std::size_t(row.last - row.first + 1);
    return n;
}

// The mean of the two middle values, rounded down, found by partial selection.
template <std::size_t N>
std::uint8_t middleMean(std::array<std::uint8_t, N>& values)
{
    static_assert(N % 2 == 0);
    const auto upper = values.begin() + N / 2;
    std::nth_element(values.begin(), upper, values.end());
    const int lower = *std::max_element(values.begin(), upper);
    return std::uint8_t((lower + *upper) / 2);
}

// Of four values the middle two are what remains without the least and the greatest.
template <>
std::uint8_t middleMean(std::array<std::uint8_t, 4>& v)
{
    const int sum = v[0] + v[1] + v[2] + v[3];
    const int least = std::min({v[0], v[1], v[2], v[3]});
    const int greatest = std::max({v[0], v[1], v[2], v[3]});
    return std::uint8_t((sum - least - greatest) / 2);
}

// One destination pixel from the block whose square starts at (row, column) of the source;
// each channel separately.
template <int F>
void reduceBlock(const Pixels<const std::uint8_t>& source, std::int32_t row, std::int32_t column, std::uint8_t* out)
{
    std::array<std::array<std::uint8_t, blockSize<F>()>, kPixelBytes> channels;
    std::size_t n = 0;
    for (int r = 0; r < F; ++r) {
        const BlockRow& span = kBlockRows<F>[r];
        const std::uint8_t* pixel = source.at(row + r, column + span.first);
        for (int c = span.first; c <= span.last; ++c, ++n, pixel += kPixelBytes)
            for (int k = 0; k < kPixelBytes; ++k)
                channels[k][n] = pixel[k];
    }
    for (int k = 0; k < kPixelBytes; ++k)
        out[k] = middleMean(channels[k]);
}

// The square of destination index i along a source side: F i for the blocks the side fills;
// the last, partial one moves back to end at the side's last pixel, overlapping the block
// before it rather than being cut short.
template <int F>
std::int32_t squareStart(std::int32_t i, std::int32_t sourceSide)
{
    return i < sourceSide / F ? F * i : sourceSide - F;
}

template <int F>
void reduceBy(const Pixels<const std::uint8_t>& source, const Pixels<std::uint8_t>& destination)
{
    if (source.height < F || source.width < F)
        throw std::runtime_error("Image too small");
    for (std::int32_t i = 0; i < destination.height; ++i) {
        const std::int32_t row = squareStart<F>(i, source.height);
        for (std::int32_t j = 0; j < destination.width; ++j)
            reduceBlock<F>(source, row, squareStart<F>(j, source.width), destination.at(i, j));
    }
}

void copyPixels(const Pixels<const std::uint8_t>& source, const Pixels<std::uint8_t>& destination)
{
    const std::size_t rowBytes = std::size_t(destination.width) * kPixelBytes;
    for (std::int32_t row = 0; row < destination.height; ++row)
        std::memcpy(destination.at(row, 0), source.at(row, 0), rowBytes);
}

void reduce(const Pixels<const std::uint8_t>& source, const Pixels<std::uint8_t>& destination, std::int32_t factor)
{
    switch (factor) {
    case 1:
        copyPixels(source, destination);
        break;
    case 2:
        reduceBy<2>(source, destination);
        break;
    case 4:
        reduceBy<4>(source, destination);
        break;
    default:
        reduceBy<8>(source, destination);
    }
}

} // namespace

int LmScaleImage(int32_t destinationWidth, int32_t destinationHeight, uint32_t destinationBytesPerRow,
                 int32_t destinationFormat, void* destinationPixels, int32_t sourceWidth, int32_t sourceHeight,
                 uint32_t sourceBytesPerRow, int32_t sourceFormat, const void* sourcePixels,
                 LmProgressCallback callback, void* userData)
{
    return runUnchecked([&] {
        if (destinationFormat != LmFormatRgba8 || sourceFormat != LmFormatRgba8)
            return int(LmNothingDone);
        const auto destination = describe(destinationWidth, destinationHeight, destinationBytesPerRow,
                                          static_cast<std::uint8_t*>(destinationPixels));
        const auto source =
            describe(sourceWidth, sourceHeight, sourceBytesPerRow, static_cast<const std::uint8_t*>(sourcePixels));
        // Refused before anything is written: an answer of success must mean that every
        // destination pixel now holds its reduction.
        if (!isReadable(destination) || !isReadable(source))
            return int(LmNothingDone);
        const std::int32_t factor = reductionFactor(source, destination);
        if (factor == 0)
            return int(LmNothingDone);
        LmInProgress progress(callback, userData, "Scale Image", false);
        reduce(source, destination, factor);
        return int(LmOk);
    });
}

int32_t LmResolutionDivisor(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 1;
    // The count is divided by the divisor, not by its square (the working image's share):
    // 4000 x 3000 gets 4, not 2.
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels <= kMaxWorkingPixels)
        return 1;
    std::int32_t divisor = 2;
    while (divisor != 8 && pixels / divisor > kMaxWorkingPixels)
        divisor *= 2;
    return divisor;
}
