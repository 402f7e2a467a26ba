// A picture open in an image view, for tool tests that click on its canvas: the canvas hands
// the events to the current tool in image pixels, as in the application.
#pragma once

#include "support/DocumentFixture.h"
#include "support/SessionAnalysisDropper.h"
#include "support/ShownImageView.h"

#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest/QTest>

// A picture (60 x 40 of one colour unless told) shown at a zoom (2 unless told), without an
// analysis until a test starts one. Tools made after the fixture follow the view's tabs.
class ToolCanvas : public DocumentFixture {
protected:
    explicit ToolCanvas(const QImage& pixels = filled(QSize(60, 40)), double zoom = 2.0)
    {
        SessionAnalysisDropper withoutAnalysis;
        view = showImageView(window, QSize(400, 300));
        EXPECT_NE(openPixels(pixels), nullptr);
        view->zoomToSlot(zoom);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return canvas()->zoom() == zoom && canvas()->imageRect().width() == int(pixels.width() * zoom);
        }));
    }

    static QImage filled(QSize size)
    {
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(qRgb(40, 160, 90));
        return pixels;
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
