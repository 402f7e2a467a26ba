/*
 * Turns left-button events into beginRect, setFromDrag and endRect calls on the subclass, with the
 * base's previousMouseState choosing between them.
 */
#include "ui/tools/RectangleTool.h"

#include "model/Rectangle.h"

#include <QMouseEvent>

QCursor RectangleTool::cursor() const
{
    return Qt::CrossCursor;
}

void RectangleTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() == Qt::LeftButton)
        pressPoint_ = point;
}

void RectangleTool::mouseMove(QMouseEvent* event, const ImagePointF& point)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The first move only begins the rectangle and its point goes unused; the far corner follows
    // from the second.
    if (previousMouseState() == Pressed)
        beginRect(pressPoint_); // the first move of the drag
    else if (Rectangle* dragged = rectangle())
        dragged->setFromDrag(point);
}

void RectangleTool::mouseRelease(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() == Qt::LeftButton && previousMouseState() != Released)
        endRect(point);
}
