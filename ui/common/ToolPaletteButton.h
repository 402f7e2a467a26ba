#ifndef TW_UI_COMMON_TOOLPALETTEBUTTON_H
#define TW_UI_COMMON_TOOLPALETTEBUTTON_H

#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>

class QAction;

// The flat tool button of the tool palette, the option panels and the colour workspace: it
// shows a panel only while hovered or checked, centres its icon, marks a button holding a
// group of actions with a small triangle, and can trigger a second action when it is
// clicked twice within the double-click interval.
class ToolPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolPaletteButton(QWidget* parent = nullptr);

    // Triggered, instead of the default action, by the second of two quick clicks on a
    // checkable button.
    void setDoubleClickAction(QAction* action);
    QAction* doubleClickAction() const { return doubleClickAction_; }

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintGroupTriangle(QPainter& painter);

    QPointer<QAction> doubleClickAction_;
    QElapsedTimer lastClick_;
};

#endif
