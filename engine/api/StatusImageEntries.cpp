// Making the engine's status image from the alpha channel of the caller's image.
#include "engine/api/EntryFrame.h"

#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kStatusRowAlignment = 4;

// Unassigned where the alpha (the fourth of four channels) is full, no status elsewhere.
// Rows are stepped by whole pixels: the stride rounded down to a multiple of the pixel size.
template <typename Channel>
void statusFromAlpha(const LmImage& source, Channel full, LmImage& status)
{
    constexpr std::size_t pixelBytes = 4 * sizeof(Channel);
    constexpr std::size_t alphaOffset = 3 * sizeof(Channel);
    const std::size_t rowStep = std::size_t(source.stride) / pixelBytes * pixelBytes;
    const auto* sourceRow = static_cast<const std::uint8_t*>(source.data) + alphaOffset;
    auto* statusRow = static_cast<std::uint8_t*>(status.data);
    for (std::int32_t row = 0; row < status.height; ++row, sourceRow += rowStep, statusRow += status.stride) {
        for (std::int32_t column = 0; column < status.width; ++column) {
            Channel alpha;
            std::memcpy(&alpha, sourceRow + column * pixelBytes, sizeof alpha); // caller rows may be unaligned
            statusRow[column] = alpha == full ? LmStatusUnassigned : 0x00;
        }
    }
}

void fillStatusFromAlpha(const LmImage& source, LmImage& status)
{
    switch (source.format) {
    case LmFormatRgba8:
        statusFromAlpha<std::uint8_t>(source, 0xff, status);
        break;
    case LmFormatRgba16:
        statusFromAlpha<std::uint16_t>(source, 0xffff, status);
        break;
    case LmFormatRgba16Half:
        statusFromAlpha<std::uint16_t>(source, 0x8000, status);
        break;
    default:
        // No alpha to read: everything starts unassigned.
        std::memset(status.data, LmStatusUnassigned, std::size_t(status.stride) * std::size_t(status.height));
    }
}

} // namespace

LmImage* LmNewStatusImage(LmEngine* engine, int32_t width, int32_t height, int32_t stride, int32_t format,
                          const void* data)
{
    return runOnEngine(
        engine,
        [&](LmInEngine& e) -> LmImage* {
            const LmImage source{width, height, stride, format, const_cast<void*>(data)};
            if (!describesReadablePixels(source))
                return nullptr;
            auto status = std::make_unique<LmInImage>(&e, width, height, LmFormatStatus, kStatusRowAlignment);
            fillStatusFromAlpha(source, *status);
            return status.release();
        },
        kLeaveEngineBarrier);
}
