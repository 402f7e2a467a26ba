/*
 * Gives GmTool an empty label as options page, answers the enabled test with a constant true and
 * leaves installing and uninstalling to the base class.
 */
#include "ui/tools/NoTool.h"

#include <QLabel>

NoTool::NoTool(const ToolContext& context)
    : GmTool(context, QStringLiteral("No Tool"), tr("No Tool"), QIcon(), QString(), QString())
{
    setOptionsPage(new QLabel);
}

int NoTool::viewTabs() const
{
    return 63;
}

bool NoTool::isEnabled() const
{
    return true;
}

void NoTool::install(GmTool* previous)
{
    GmTool::install(previous);
}

void NoTool::uninstall(GmTool* next)
{
    GmTool::uninstall(next);
}
