#ifndef TW_UI_TOOLS_NOTOOL_H
#define TW_UI_TOOLS_NOTOOL_H

#include "ui/tools/GmTool.h"

// The tool that is current when no other can be: it works on every tab, is always enabled,
// shows the arrow and does nothing with the mouse or keys. Its options page is empty.
class NoTool : public GmTool {
    Q_OBJECT
public:
    explicit NoTool(const ToolContext& context);

    int viewTabs() const override;
    bool isEnabled() const override;
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;
};

#endif
