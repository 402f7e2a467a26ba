#ifndef TW_UI_TOOLS_PATCHTOOLCALLS_H
#define TW_UI_TOOLS_PATCHTOOLCALLS_H

// Lets the document reach the patch tools through the application's hooks (when they are the
// installed ones): a removed patch goes to RegionPolyTool::regionRemoved and a patch's cut-out
// preview to the preview tool. The tools call it when they are made; the hooks must be
// installed by then.
void registerPatchToolCalls();

#endif
