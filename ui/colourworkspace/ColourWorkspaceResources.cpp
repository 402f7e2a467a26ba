/*
 * Registers the compiled-in pictures once, by way of a function-local static that the first call
 * initialises.
 */
#include "ui/colourworkspace/ColourWorkspaceResources.h"

#include <QtGlobal>

void initColourWorkspaceResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(colourworkspace);
        return true;
    }();
    Q_UNUSED(registered);
}
