// Making the working image: the source reduced by the resolution divisor, every channel of
// a working pixel the median of that channel over a round block of source pixels.
#include "engine/api/EntryFrame.h"
#include "engine/base/MedianReduction.h"
#include "engine/session/LmInProgress.h"

#include <cstddef>

namespace {

constexpr int kPixelBytes = Rgba8Rows<std::uint8_t>::kPixelBytes;
constexpr std::int64_t kMaxWorkingPixels = 4000000;

// The caller's bytes per row are rounded down to a multiple of the pixel size.
template <typename Byte>
Rgba8Rows<Byte> describe(std::int32_t width, std::int32_t height, std::uint32_t bytesPerRow, Byte* data)
{
    return {width, height, std::ptrdiff_t(bytesPerRow / kPixelBytes * kPixelBytes), data};
}

// Pixels present, positive sides, and rows no shorter than their pixels.
template <typename Byte>
bool isReadable(const Rgba8Rows<Byte>& image)
{
    return image.data && image.width > 0 && image.height > 0 &&
           image.rowStep >= std::ptrdiff_t(image.width) * kPixelBytes;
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
        reduceByMedians(source, destination, factor);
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
