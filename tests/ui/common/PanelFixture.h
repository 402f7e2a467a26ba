#ifndef TW_TESTS_UI_COMMON_PANELFIXTURE_H
#define TW_TESTS_UI_COMMON_PANELFIXTURE_H

#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

// A panel whose virtual answers the test chooses.
class TestPanel : public GmSubWindow {
public:
    struct Answers {
        bool floatsByDefault = false;
        int viewTabs = 63;
        bool restoresOpenState = true;
    };
    TestPanel(const QString& name, QWidget* actionHolder, QWidget* parent, Answers answers)
        : GmSubWindow(name, name + " Panel", actionHolder, "F6", parent)
        , answers_(answers)
    {
    }
    bool floatsByDefault() const override { return answers_.floatsByDefault; }
    int viewTabs() const override { return answers_.viewTabs; }
    bool restoresOpenState() const override { return answers_.restoresOpenState; }

private:
    Answers answers_;
};

// What the main window gives the panels: a window holding a splitter whose first pane
// stands for the image view and whose second is the dock column. It records the keys that
// reach it.
class PanelHost : public QWidget {
public:
    PanelHost()
        : splitter(new QSplitter(this))
        , view(new QWidget)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        splitter->addWidget(view);
        dock = new FakeDock(splitter);
        splitter->addWidget(dock);
        resize(1000, 700);
        show();
    }

    TestPanel* panel(const QString& name, TestPanel::Answers answers = {})
    {
        auto* made = new TestPanel(name, this, this, answers);
        made->setFakeDock(dock);
        return made;
    }
    TestPanel* docked(const QString& name, TestPanel::Answers answers = {})
    {
        TestPanel* made = panel(name, answers);
        made->setFloating(false, true);
        return made;
    }
    TestPanel* floating(const QString& name, TestPanel::Answers answers = {})
    {
        TestPanel* made = panel(name, answers);
        made->setFloating(true, true);
        return made;
    }

    QSplitter* splitter;
    QWidget* view;
    FakeDock* dock;
    QList<int> keysReceived;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysReceived << event->key(); }
};

#endif
