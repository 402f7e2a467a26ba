/*
 * A function-local static runs the registration once, on the first call.
 */
#include "ui/panels/PanelResources.h"

#include <QtGlobal>

void initPanelResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(panels);
        return true;
    }();
    Q_UNUSED(registered);
}
