#ifndef TW_UI_TOOLS_TOOLOPTIONS_H
#define TW_UI_TOOLS_TOOLOPTIONS_H

#include <QSize>
#include <QWidget>

class GmTool;
class QLabel;
class QStackedWidget;

// The panel that shows the current tool: its icon (with "Current Tool: <title>" as tool
// tip) followed by its options page. One panel serves the whole program
// (GmTool::sharedToolOptions); the main window places it in its Options tool bar.
//
// Every page the panel has shown stays in its page stack, so that switching back to a tool
// shows the same widgets; a page deleted by its tool leaves the stack by itself.
class ToolOptions : public QWidget {
    Q_OBJECT
public:
    explicit ToolOptions(QWidget* parent = nullptr);

    // Shows `tool`: its icon, tool tip, options page and title, and its help in the Tip
    // window. A tool without an options page leaves the current page showing.
    void setTool(const GmTool* tool);

    QLabel* iconLabel() const { return iconLabel_; }
    QStackedWidget* pageStack() const { return pageStack_; }

private:
    QLabel* iconLabel_;
    QSize iconSize_{20, 20};
    QStackedWidget* pageStack_;
};

#endif
