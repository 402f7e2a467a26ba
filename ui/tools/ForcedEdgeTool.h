#ifndef TW_UI_TOOLS_FORCEDEDGETOOL_H
#define TW_UI_TOOLS_FORCEDEDGETOOL_H

#include "ui/tools/PolygonTool.h"

class ParameterStack;

// The tool that draws forced edges. Only its options page is here so far: the select tool
// shows the same page for the active forced edge.
class ForcedEdgeTool : public PolygonTool {
    Q_OBJECT
public:
    struct OptionsPage {
        QWidget* page = nullptr;
        ParameterStack* stack = nullptr;
    };

    // A new options page: the persistent "Feather Width" row (2 to 16 px, default 3) under
    // "ToolOptions/ForcedEdgeTool", so every such page shares one stored value. The row's
    // caption is featherWidthLabel as it is when the page is made.
    static OptionsPage optionsWidget();
    // The caption of the width row; empty until the forced-edge tool sets it.
    static QString featherWidthLabel;
};

#endif
