/*
 * Installs the hooks and the brushing tools' settings as the document's roles, and keeps a pointer
 * to the object made last, which instance() hands out.
 */
#include "program/ApplicationRoles.h"

#include "app/TwUiHooks.h"
#include "model/BrushSettings.h"
#include "ui/mainwindow/TipWindow.h"
#include "ui/mainwindow/TwMainWindow.h"
#include "ui/tools/BrushingTool.h"

namespace {

ApplicationRoles* installed = nullptr;

} // namespace

ApplicationRoles::ApplicationRoles(TwUiHooks& hooks)
    : hooks_(hooks)
{
    hooks_.installRoles();
    BrushSettings::install(&BrushingTool::settings());
    installed = this;
}

ApplicationRoles::~ApplicationRoles()
{
    // Cleared only while it still points here, so a later object stays installed when an earlier
    // one goes.
    if (installed == this)
        installed = nullptr;
    // The hooks leave their roles when they go; the tools' settings live on without tools.
    if (&BrushSettings::current() == &BrushingTool::settings())
        BrushSettings::install(nullptr);
}

ApplicationRoles* ApplicationRoles::instance()
{
    return installed;
}

void ApplicationRoles::attachWindow(TwMainWindow& window)
{
    hooks_.setMainWindow(&window);
    hooks_.setTipDisplay(window.tipWindow());
}
