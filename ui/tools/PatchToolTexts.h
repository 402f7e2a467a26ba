#ifndef TW_UI_TOOLS_PATCHTOOLTEXTS_H
#define TW_UI_TOOLS_PATCHTOOLTEXTS_H

#include <QString>

// The help texts of the three patch tools, which share everything but what they make and
// how that kind of patch is handled.
enum class PatchToolKind {
    Rectangle,
    Polygon,
    Brush,
};

// The what's-this description of a patch tool, ending in its "Learn More" paragraph.
QString patchToolDescription(PatchToolKind kind);

#endif
