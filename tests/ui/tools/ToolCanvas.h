// A picture open in an image view, for tool tests that click on its canvas: the canvas hands
// the events to the current tool in image pixels, as in the application.
#pragma once

#include "support/DocumentFixture.h"

#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtTest/QTest>

// A 60 x 40 picture shown at zoom 2. Tools made after the fixture follow the view's tabs.
class ToolCanvas : public DocumentFixture {
protected:
    ToolCanvas()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view = new ImageView);
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_NE(openFilled(QSize(60, 40), qRgb(40, 160, 90)), nullptr);
        view->zoomToSlot(2.0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return canvas()->zoom() == 2.0 && canvas()->imageRect().width() == 120; }));
    }

    GmZoomWidget* canvas() const { return view->workspace()->canvas(); }
    // The canvas pixel showing an image point.
    QPoint at(QPointF point) const { return canvas()->imageRect().topLeft() + (point * canvas()->zoom()).toPoint(); }

    void press(QPointF point, Qt::MouseButton button = Qt::LeftButton)
    {
        held_ |= button;
        send(QEvent::MouseButtonPress, point, button);
    }
    void release(QPointF point, Qt::MouseButton button = Qt::LeftButton)
    {
        held_ &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, point, button);
    }
    void click(QPointF point, Qt::MouseButton button = Qt::LeftButton)
    {
        press(point, button);
        release(point, button);
    }
    void move(QPointF point) { send(QEvent::MouseMove, point, Qt::NoButton); }
    // A press, moves through `path` and the release at its last point.
    void drag(const QList<QPointF>& path, Qt::MouseButton button = Qt::LeftButton)
    {
        press(path.first(), button);
        for (const QPointF& point : path.mid(1))
            move(point);
        release(path.last(), button);
    }
    // As the window system delivers a double click: a click, then a double-click event in place
    // of the second press, then its release.
    void doubleClick(QPointF point, Qt::MouseButton button = Qt::LeftButton)
    {
        click(point, button);
        held_ |= button;
        send(QEvent::MouseButtonDblClick, point, button);
        release(point, button);
    }

    QWidget window;
    ImageView* view = nullptr;
    // Held with every mouse event sent (Shift for a brush's straight line).
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

private:
    // Straight to the canvas, so that every event has arrived when the call returns (moves
    // through the window system may still be queued on a busy machine).
    void send(QEvent::Type type, QPointF point, Qt::MouseButton button)
    {
        const QPoint position = at(point);
        QMouseEvent event(type, position, canvas()->mapToGlobal(position), button, held_, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }

    Qt::MouseButtons held_;
};
