#ifndef TW_UI_COMMON_GMACTION_H
#define TW_UI_COMMON_GMACTION_H

#include <QAction>

// The action of every command with a keyboard shortcut and of every tool. It adds no
// behaviour to QAction; its type marks the actions the window and the tools made.
class GmAction : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
};

#endif
