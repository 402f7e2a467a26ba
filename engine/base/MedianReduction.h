// Reducing an image of four 8-bit channels by 1, 2, 4 or 8: every channel of a reduced pixel
// is the median of that channel over a round block of source pixels. Medians keep edges sharp
// and ignore single stray pixels, which the analysis would otherwise see.
#pragma once

#include <cstddef>
#include <cstdint>

// An image of four 8-bit channels in its owner's memory. Rows are stepped by whole pixels.
template <typename Byte>
struct Rgba8Rows {
    static constexpr int kPixelBytes = 4;

    std::int32_t width;
    std::int32_t height;
    std::ptrdiff_t rowStep; // bytes, a multiple of the pixel size
    Byte* data;

    Byte* at(std::int32_t row, std::int32_t column) const
    {
        return data + row * rowStep + std::ptrdiff_t(column) * kPixelBytes;
    }
};

// The least of 1, 2, 4 and 8 of which the destination is the source's reduction (each side
// divided and rounded up), or 0 when there is none.
std::int32_t reductionFactor(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination);

// Writes every destination pixel from its block of the source; `factor` is what
// reductionFactor gives for the two. Factor 1 copies. Throws std::runtime_error when the
// source has fewer rows or columns than the factor.
void reduceByMedians(const Rgba8Rows<const std::uint8_t>& source, const Rgba8Rows<std::uint8_t>& destination,
                     std::int32_t factor);
