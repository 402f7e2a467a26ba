#ifndef TW_UI_TOOLS_TOOLHOST_H
#define TW_UI_TOOLS_TOOLHOST_H

#include "ui/views/ImageView.h"

class GmModel;
class GmTool;
class LorimatThread;

// What the tools need from whoever keeps them (the main window's tool manager): a usable
// current tool when one stops being usable, a tool that suits the view tab, the view tab a
// newly current tool asks for, the colour highlight cleared, and the image view whose tab the
// tools follow.
class ToolHost {
public:
    // Keeps the current tool when it can be used, else picks a usable one.
    virtual void restoreTool() = 0;
    // Makes `tool` current when the view's tab allows it, else a usable tool that the tab
    // allows.
    virtual void installToolFor(GmTool* tool) = 0;
    // Shows a tab among `viewTabs`, `preferred` when the current one is not among them.
    virtual void setViewTab(int viewTabs, ImageView::ViewTab preferred) = 0;
    // A tool that clears the colour workspace's highlight became current.
    virtual void clearColourHighlight() = 0;
    // The image view whose tab the tools follow; null while there is none.
    virtual ImageView* imageView() const = 0;

protected:
    ~ToolHost() = default;
};

// What every tool is made with: the document it edits, the command thread it submits to
// (null where there is none, as in tests without an engine) and its host.
struct ToolContext {
    GmModel& document;
    LorimatThread* commandThread;
    ToolHost& host;
};

#endif
