#ifndef TW_UI_PANELS_PANELRESOURCES_H
#define TW_UI_PANELS_PANELRESOURCES_H

// Registers the pictures of the option panels (panels.qrc) under ":/images/". The layer is a
// static library, whose resources are linked and registered only when something asks for
// them; every user calls this first. Repeated calls do nothing.
void initPanelResources();

#endif
