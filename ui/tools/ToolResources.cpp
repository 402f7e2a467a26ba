#include "ui/tools/ToolResources.h"

#include <QtGlobal>

void initToolResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tools);
        return true;
    }();
    Q_UNUSED(registered);
}
