// What tools made by a test are given: the process's document and command thread, and as
// host the window's tool manager when a window exists, else a stand-in that follows the one
// image view a test shows. Header-only; include it from test programs that link the ui library.
#pragma once

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "ui/mainwindow/ToolManager.h"
#include "ui/mainwindow/TwMainWindow.h"
#include "ui/tools/GmTool.h"
#include "ui/tools/ToolHost.h"

#include <QApplication>
#include <QPointer>

// Without a window: nothing picks another tool, a tool that is asked for is installed, and a
// newly current tool shows a tab it allows on the image view found among the widgets.
class WindowlessToolHost : public ToolHost {
public:
    void restoreTool() override {}
    void installToolFor(GmTool* tool) override
    {
        if (tool)
            tool->installSlot();
    }
    void setViewTab(int viewTabs, ImageView::ViewTab preferred) override
    {
        if (ImageView* view = imageView())
            view->selectTabFor(viewTabs, preferred);
    }
    void clearColourHighlight() override {}
    ImageView* imageView() const override
    {
        if (!view_) {
            const QWidgetList widgets = QApplication::allWidgets();
            for (QWidget* widget : widgets) {
                if (auto* found = qobject_cast<ImageView*>(widget)) {
                    view_ = found;
                    break;
                }
            }
        }
        return view_;
    }

private:
    mutable QPointer<ImageView> view_;
};

inline ToolContext testToolContext()
{
    static WindowlessToolHost windowless;
    ToolHost* host = &windowless;
    if (TwMainWindow* window = TwMainWindow::instance(); window && window->toolManager())
        host = window->toolManager();
    return {*GmModel::instance(), LorimatThread::instance(), *host};
}
