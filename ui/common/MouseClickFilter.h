#ifndef TW_UI_COMMON_MOUSECLICKFILTER_H
#define TW_UI_COMMON_MOUSECLICKFILTER_H

#include <QTimer>

#include <memory>

class QMouseEvent;

// Tells a single click from a double click on the widgets it is installed on as an event
// filter: a click is reported as single only once the double-click interval has passed
// without a second click, and a double click only as doubleClick. Events are never
// consumed.
class MouseClickFilter : public QTimer {
    Q_OBJECT
public:
    explicit MouseClickFilter(QObject* parent = nullptr);
    ~MouseClickFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The event is the filter's copy of the release, deleted when the signal returns:
    // receivers must not keep the pointer.
    void singleClick(const QMouseEvent* event);
    void doubleClick(const QMouseEvent* event);

public slots:
    void singleClickTimeout();

private:
    // The last release, which may still turn out to be the first half of a double click.
    std::unique_ptr<QMouseEvent> pending_;
};

#endif
