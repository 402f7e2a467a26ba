#ifndef TW_UI_TOOLS_TOOLRESOURCES_H
#define TW_UI_TOOLS_TOOLRESOURCES_H

// Registers the pictures of the tools (tools.qrc: the polygon cursor, the brush and Clean tool icons) under ":/images/". The
// layer is a static library, whose resources are linked and registered only when something
// asks for them; every user calls this first. Repeated calls do nothing.
void initToolResources();

#endif
