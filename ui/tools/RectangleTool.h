#ifndef TW_UI_TOOLS_RECTANGLETOOL_H
#define TW_UI_TOOLS_RECTANGLETOOL_H

#include "ui/tools/GmTool.h"

#include <QPointF>

class Rectangle;

// The base of the tools that drag out a rectangle (zoom, rectangle patch, cut-out preview):
// the first move of a left drag begins the rectangle at the press point, later moves drag its
// far corner, and the release ends it. A click without a move ends without a beginning. The
// subclasses say what the rectangle is and what beginning and ending mean, and install and
// uninstall themselves.
class RectangleTool : public GmTool {
    Q_OBJECT
public:
    using GmTool::GmTool;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;

    // Where the left button last went down, in image pixels.
    QPointF pressPoint() const { return pressPoint_; }

protected:
    // A drag began at `anchor`: create the rectangle.
    virtual void beginRect(const QPointF& anchor) = 0;
    // The left button was released at `point`.
    virtual void endRect(const QPointF& point) = 0;
    // The rectangle being dragged, or null.
    virtual Rectangle* rectangle() = 0;

private:
    QPointF pressPoint_;
};

#endif
