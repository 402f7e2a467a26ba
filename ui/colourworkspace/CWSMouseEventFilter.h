#ifndef TW_UI_COLOURWORKSPACE_CWSMOUSEEVENTFILTER_H
#define TW_UI_COLOURWORKSPACE_CWSMOUSEEVENTFILTER_H

#include <QEvent>
#include <QObject>
#include <QPoint>

class ColourDisplay;
class QMouseEvent;
class QWidget;

// Lets a drag selection start in a 20-pixel band beside the colour display: a left press in
// the band begins an edge drag on the display, and the moves and the release that follow are
// forwarded to it, so the selection starts exactly at the edge it enters by. Beside the left
// and right edges in both modes, above and below only in colour-map mode. Watched widgets
// show the cross cursor over the band.
class CWSMouseEventFilter : public QObject {
    Q_OBJECT
public:
    enum Zone { Above = 0, Right = 1, Below = 2, Left = 3, None = 4 };
    static constexpr int kBand = 20;

    CWSMouseEventFilter(ColourDisplay* display, QObject* parent);

    // The band a screen position lies in.
    Zone zoneAt(const QPoint& globalPosition) const;
    bool isDragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Delivers a copy of the event to the display when it lies within the display's area
    // short of its last row and column.
    void forward(QEvent::Type type, const QMouseEvent* event);
    void updateCursor(QWidget* widget, const QPoint& globalPosition);

    ColourDisplay* display_;
    bool dragging_ = false;
};

#endif
