/*
 * Registers two captureless callbacks, or none if the current hooks are not a TwUiHooks; the
 * preview one looks its tool up at call time and does nothing without it.
 */
#include "ui/tools/PatchToolCalls.h"

#include "app/TwUiHooks.h"
#include "ui/tools/RegionPolyTool.h"
#include "ui/tools/TestRenderTool.h"

void registerPatchToolCalls()
{
    auto* hooks = qobject_cast<TwUiHooks*>(&UiHooks::current());
    if (!hooks)
        return;
    hooks->setRegionRemovedCall([](GmRegion* region) { RegionPolyTool::regionRemoved(region); });
    hooks->setPreviewRegionCall([](GmRegion* region) {
        if (TestRenderTool* tool = TestRenderTool::instance())
            tool->previewRegion(region);
    });
}
