#ifndef TW_UI_MAINWINDOW_PANELCLASSES_H
#define TW_UI_MAINWINDOW_PANELCLASSES_H

// The classes of the main window's option and colour panels, as its members and accessors
// name them.

#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/panels/ImageBlendingWindow.h"
#include "ui/panels/ImageEdgeFinder.h"
#include "ui/panels/RegionalProperties.h"

// "Edge Finding"
using EdgeFindingPanel = ImageEdgeFinder;

// "Edge Blending"
using EdgeBlendingPanel = ImageBlendingWindow;

// "Patch Properties"
using PatchPropertiesPanel = RegionalProperties;

// "Color Workspace"
using ColourWorkspacePanel = ColourWorkspace;

#endif
