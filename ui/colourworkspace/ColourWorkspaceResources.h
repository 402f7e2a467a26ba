#ifndef TW_UI_COLOURWORKSPACE_COLOURWORKSPACERESOURCES_H
#define TW_UI_COLOURWORKSPACE_COLOURWORKSPACERESOURCES_H

// Registers the colour workspace's pictures (colourworkspace.qrc: buckets, eyes, mode icons,
// the Color Sampler's icon) under ":/images/". The layer is a static library, whose resources
// are registered only when something asks for them; every user calls this first. Repeated
// calls do nothing.
void initColourWorkspaceResources();

#endif
