/*
 * Turns a caller's placed image into a rectangle and a mask view in image coordinates. The
 * readability check and the view builder both rely on the same 64-bit rectangle calculation, and
 * the check must succeed before the view is built.
 */
#include "engine/session/MaskDomain.h"

#include <cstdint>
#include <limits>

namespace {

bool fitsCoordinate(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::optional<IndexRect> placedRect(const LmPlacedImage& placed)
{
    // Bounds are inclusive: y 10 with height 5 ends at row 14, and height 0 ends at row 9, which
    // makes the rectangle empty.
    const std::int64_t lastRow = std::int64_t(placed.y) + placed.height - 1;
    const std::int64_t lastColumn = std::int64_t(placed.x) + placed.width - 1;
    if (!fitsCoordinate(lastRow) || !fitsCoordinate(lastColumn))
        return std::nullopt;
    return IndexRect(placed.y, placed.x, std::int32_t(lastRow), std::int32_t(lastColumn));
}

bool placedImageReadable(const LmPlacedImage& placed)
{
    const std::optional<IndexRect> rect = placedRect(placed);
    if (!rect)
        return false;
    return placed.data == nullptr || rect->empty() || placed.stride >= placed.width;
}

LmMaskDomain makeMaskArrays(const LmPlacedImage& placed)
{
    LmMaskDomain domain;
    // Dereferenced without a test, which is why the placed image must have passed
    // placedImageReadable.
    domain.rect = *placedRect(placed);
    if (placed.data == nullptr || domain.rect.empty())
        return domain;
    domain.hasMask = true;
    domain.mask.reference(StatusArray(static_cast<std::uint8_t*>(placed.data), blitz::shape(placed.height, placed.width),
                                      blitz::TinyVector<blitz::diffType, 2>(placed.stride, 1), blitz::neverDeleteData));
    // Only the index base moves: element (y, x) is now the caller's first byte.
    domain.mask.reindexSelf(blitz::TinyVector<int, 2>(placed.y, placed.x));
    return domain;
}
