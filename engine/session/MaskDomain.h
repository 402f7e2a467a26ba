// The engine-side form of a placed image: its rectangle in image coordinates and, when it
// has bytes, a view of them indexed in the same coordinates.
#pragma once

#include <optional>

#include "engine/api/LmEngine.h"
#include "engine/base/IndexRect.h"
#include "engine/base/StatusArray.h"

struct LmMaskDomain {
    IndexRect rect;   // rows y .. y + height - 1, columns x .. x + width - 1
    bool hasMask = false;
    StatusArray mask; // over the caller's bytes, first index (y, x); empty without bytes
};

// Rows y .. y + height - 1 and columns x .. x + width - 1 of a placed image, worked out in 64
// bits; none when a bound does not fit a 32-bit coordinate.
std::optional<IndexRect> placedRect(const LmPlacedImage& placed);

// Whether the engine can take a caller's placed image: its rectangle has 32-bit bounds, and
// its bytes, when it has any over a non-empty rectangle, have a row step of at least its
// width. Every entry point that takes a mask or a block of statuses refuses one that fails.
bool placedImageReadable(const LmPlacedImage& placed);

// Views the caller's bytes (one byte per pixel, row step `stride`) without copying them;
// the caller keeps them alive and unchanged while the view is used. The placed image must be
// readable; a zero or negative width or height gives an empty rectangle and no mask view.
LmMaskDomain makeMaskArrays(const LmPlacedImage& placed);
