#ifndef TW_TESTS_UI_VIEWS_PAINTRECORDER_H
#define TW_TESTS_UI_VIEWS_PAINTRECORDER_H

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QtTest/QTest>
#include <QWidget>

// Collects the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget)
        : widget_(widget)
    {
        widget->installEventFilter(this);
    }

    // Lets the repaints scheduled so far happen and forgets them.
    void settle()
    {
        QCoreApplication::processEvents();
        QTest::qWait(20);
        painted = QRegion();
    }
    // Waits for the repaints scheduled since settle() and returns their union.
    QRegion collect()
    {
        if (QTest::qWaitFor([&] { return !painted.isEmpty(); }, 2000))
            QCoreApplication::processEvents();
        return painted;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    QRegion painted;

private:
    QWidget* widget_;
};

#endif
