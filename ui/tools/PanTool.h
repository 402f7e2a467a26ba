#ifndef TW_UI_TOOLS_PANTOOL_H
#define TW_UI_TOOLS_PANTOOL_H

#include "ui/tools/ViewingTool.h"

#include <QCursor>
#include <QPoint>

// The Hand Tool: dragging with the left button moves the view over the image. The main window
// also installs it while the space bar is held; it remembers the tool it was installed over
// and draws patches and forced edges as that tool does.
class PanTool : public ViewingTool<GmTool> {
    Q_OBJECT
public:
    PanTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
            QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    // Over another viewing tool it keeps the tool that one was installed over. With the left
    // button already held, a drag in progress pans from the pointer's place now.
    void install(GmTool* previous) override;

signals:
    // A pan step in screen pixels: the pointer's movement reversed, so the image follows it.
    void tellPan(QPoint step);

private:
    void grab(const QMouseEvent* event);

    QCursor openHand_;
    QCursor grabHand_;
    // The last global pointer position taken into account.
    QPoint lastPos_;
};

#endif
