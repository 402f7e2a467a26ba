#include "engine/session/MaskDomain.h"

IndexRect placedRect(const LmPlacedImage& placed)
{
    return IndexRect(placed.y, placed.x, placed.y + placed.height - 1, placed.x + placed.width - 1);
}

LmMaskDomain makeMaskArrays(const LmPlacedImage& placed)
{
    LmMaskDomain domain;
    domain.rect = placedRect(placed);
    if (placed.data == nullptr || domain.rect.empty())
        return domain;
    domain.hasMask = true;
    domain.mask.reference(StatusArray(static_cast<std::uint8_t*>(placed.data), blitz::shape(placed.height, placed.width),
                                      blitz::TinyVector<blitz::diffType, 2>(placed.stride, 1), blitz::neverDeleteData));
    domain.mask.reindexSelf(blitz::TinyVector<int, 2>(placed.y, placed.x));
    return domain;
}
