#ifndef TW_UI_MAINWINDOW_PANELCLASSES_H
#define TW_UI_MAINWINDOW_PANELCLASSES_H

// The classes of the main window's option and colour panels, as its members and accessors
// name them. A panel that is not built yet is a StandInPanel; when it is, its own class
// takes its line here and in TwMainWindow::createPanels.

#include "ui/mainwindow/StandInPanel.h"
#include "ui/panels/ImageEdgeFinder.h"

// "Edge Finding"
using EdgeFindingPanel = ImageEdgeFinder;

// "Edge Blending"
using EdgeBlendingPanel = StandInPanel;

// "Patch Properties"
using PatchPropertiesPanel = StandInPanel;

// "Color Workspace"
using ColourWorkspacePanel = StandInPanel;

#endif
