#include "model/ArrowTarget.h"

#include "model/GmColor.h"
#include "model/TwAppPrefs.h"

QColor ArrowTarget::outlineColour()
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    if (!prefs)
        return {};
    return prefs->color(isActive() ? TwAppPrefs::ActivePatchOrForcedEdge : TwAppPrefs::PatchOrForcedEdge)->current;
}
