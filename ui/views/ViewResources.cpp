/*
 * Registers the pictures once, in a static's initialiser on first call.
 */
#include "ui/views/ViewResources.h"

#include <QtGlobal>

void initViewResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(views);
        return true;
    }();
    Q_UNUSED(registered);
}
