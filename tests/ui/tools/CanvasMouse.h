// Mouse input for tool tests, delivered to a tool as the canvas delivers it: the tool follows
// the left button (trackMouseState) before it gets the event with the point in image pixels.
#pragma once

#include "ui/tools/GmTool.h"

#include <QMouseEvent>

class CanvasMouse {
public:
    explicit CanvasMouse(GmTool& tool)
        : tool_(tool)
    {
    }

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        held_ |= button;
        deliver(QEvent::MouseButtonPress, at, button);
    }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        held_ &= ~Qt::MouseButtons(button);
        deliver(QEvent::MouseButtonRelease, at, button);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }
    // The second click of a double click: Qt sends a double-click event in place of its press.
    void doubleClick(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        click(at, button);
        held_ |= button;
        deliver(QEvent::MouseButtonDblClick, at, button);
        release(at, button);
    }
    void move(QPointF to) { deliver(QEvent::MouseMove, to, Qt::NoButton); }

private:
    void deliver(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        QMouseEvent event(type, at, at, button, held_, Qt::NoModifier);
        tool_.trackMouseState(&event);
        const ImagePointF point(at);
        switch (type) {
        case QEvent::MouseButtonPress:
            tool_.mousePress(&event, point);
            break;
        case QEvent::MouseButtonRelease:
            tool_.mouseRelease(&event, point);
            break;
        case QEvent::MouseButtonDblClick:
            tool_.mouseDoubleClick(&event, point);
            break;
        default:
            tool_.mouseMove(&event, point);
            break;
        }
    }

    GmTool& tool_;
    Qt::MouseButtons held_;
};
