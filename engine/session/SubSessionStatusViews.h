// A sub-session's views of the status images it works on: a private copy when its region
// has a mask, else a window into the status image. Each view is made on the first use of
// that status image and then reused, so later operations see what earlier ones did.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/base/StatusArray.h"
#include "engine/session/MaskDomain.h"

#include <map>

class SubSessionStatusViews {
public:
    // The view of `status`, indexed in image coordinates over `region.rect`, which must lie
    // inside the status image. A private copy holds the status bytes inside the mask and 0
    // outside it. Throws std::bad_alloc; nothing is cached then.
    StatusArray viewFor(const LmImage& status, const LmMaskDomain& region);

private:
    std::map<const void*, StatusArray> views_; // by the status image's pixel address
};
