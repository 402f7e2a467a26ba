#include "engine/base/MedianReduction.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kPixelBytes = Rgba8Rows<std::uint8_t>::kPixelBytes;

std::int32_t ceilDivide(std::int32_t a, std::int32_t b) { return a / b + (a % b != 0 ? 1 : 0); }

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
void reduceBlock(const Rgba8Rows<const std::uint8_t>& source, std::int32_t row, std::int32_t column, std::uint8_t* out)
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
void reduceBy(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination)
{
    if (source.height < F || source.width < F)
        throw std::runtime_error("Image too small");
    for (std::int32_t i = 0; i < destination.height; ++i) {
        const std::int32_t row = squareStart<F>(i, source.height);
        for (std::int32_t j = 0; j < destination.width; ++j)
            reduceBlock<F>(source, row, squareStart<F>(j, source.width), destination.at(i, j));
    }
}

void copyPixels(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination)
{
    const std::size_t rowBytes = std::size_t(destination.width) * kPixelBytes;
    for (std::int32_t row = 0; row < destination.height; ++row)
        std::memcpy(destination.at(row, 0), source.at(row, 0), rowBytes);
}

} // namespace

void reduceByMedians(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination,
                     std::int32_t factor)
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

// This is also the factor that the larger of the two side ratios (source side over destination
// side, rounded up) selects.
std::int32_t reductionFactor(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination)
{
    for (const std::int32_t factor : {1, 2, 4, 8})
        if (ceilDivide(source.width, factor) == destination.width &&
            ceilDivide(source.height, factor) == destination.height)
            return factor;
    return 0;
}
