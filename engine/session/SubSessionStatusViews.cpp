/*
 * Makes and caches the status array a sub-session works on, keyed by the status image's pixel
 * address. The region is not part of the key, so one object must serve a single region.
 */
#include "engine/session/SubSessionStatusViews.h"

#include "engine/session/LmInImage.h"

namespace {

StatusArray makeView(const LmImage& status, const LmMaskDomain& region)
{
    const StatusArray window = viewOf(wrapImageArray(status), region.rect);
    if (!region.hasMask)
        return window;
    // The copy has the region's own shape, whatever row step the caller's mask has.
    const IndexRect& r = region.rect;
    StatusArray copy(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
    // Copies element by element into the new storage, so later writes leave the status image
    // untouched.
    copy = window;
    forEachPixelPair(region.mask, copy, [](std::uint8_t inside, std::uint8_t& s) {
        if (inside == 0)
            s = 0;
    });
    return copy;
}

} // namespace

StatusArray SubSessionStatusViews::viewFor(const LmImage& status, const LmMaskDomain& region)
{
    const auto found = views_.find(status.data);
    if (found != views_.end())
        return found->second;
    StatusArray view = makeView(status, region);
    // The cached and returned arrays share their bytes, so writes through one show in the other.
    views_.emplace(status.data, view);
    return view;
}
