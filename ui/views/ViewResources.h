#ifndef TW_UI_VIEWS_VIEWRESOURCES_H
#define TW_UI_VIEWS_VIEWRESOURCES_H

// Registers the pictures of the views (views.qrc: the navigator's zoom buttons)
// under ":/images/". The layer is a static library, whose resources are linked and
// registered only when something asks for them; every user calls this first. Repeated
// calls do nothing.
void initViewResources();

#endif
