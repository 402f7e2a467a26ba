/*
 * Holds the pointer to the tool in use without owning it.
 */
#include "ui/views/CanvasTool.h"

namespace {
CanvasTool* inUse = nullptr;
}

CanvasTool* CanvasTool::current()
{
    return inUse;
}

void CanvasTool::setCurrent(CanvasTool* tool)
{
    inUse = tool;
}
