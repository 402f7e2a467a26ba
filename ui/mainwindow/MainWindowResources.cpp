/*
 * A function-local static runs the registration during the first call and skips it afterwards.
 */
#include "ui/mainwindow/MainWindowResources.h"

#include <QtGlobal>

void initMainWindowResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(mainwindow);
        return true;
    }();
    Q_UNUSED(registered);
}
