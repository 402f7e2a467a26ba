#ifndef TW_UI_VIEWS_NAVIGATOR_H
#define TW_UI_VIEWS_NAVIGATOR_H

#include "model/ImageCoordinates.h"

#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <memory>

class GmModel;
class QCursor;
class TwSourceImage;

// A thumbnail of the document's source image with a red box around the area the image view
// displays. Dragging the box asks the view to move its viewport (rectChanged, only the
// top-left corner counts); a click beside the box asks it to centre on that point
// (rectCenterChanged). The view's reports come back through setRect.
class Navigator : public QWidget {
    Q_OBJECT
public:
    // Shows `document`, which outlives the navigator.
    explicit Navigator(GmModel& document, QWidget* parent = nullptr);
    ~Navigator() override;

    // The displayed area in image pixels; one without width and height outlines the whole
    // thumbnail. Repaints only the old and new box where it can.
    void setRect(const GRectF& rect);
    const QRectF& box() const { return box_; }

    // 80 x 80 without an image; with one the height follows the image's aspect at the
    // current width.
    QSize sizeHint() const override;

signals:
    void rectChanged(const ImageRectF& rect);
    void rectCenterChanged(QPoint imagePoint);

public slots:
    // The document's source image changed (or went).
    void updateImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TwSourceImage* sourceImage() const;
    // Nothing is painted yet: no scale to map widget points to image points.
    bool hasNoScale() const;
    // The box in widget pixels, as painted at the current scale and offsets.
    QRect widgetBox(const QRectF& box) const;
    // The cursor over `position`: the open hand on the box, the pointing hand beside it.
    void followPointer(const QPoint& position);
    // The source's display pixmap reduced to `size`, kept until the pixmap or size changes.
    const QPixmap& thumbnail(const QPixmap& display, const QSize& size);

    GmModel& document_;
    QRectF box_;
    QRectF pressBox_;
    QPoint pressPosition_;
    std::unique_ptr<QCursor> outsideCursor_;
    std::unique_ptr<QCursor> insideCursor_;
    std::unique_ptr<QCursor> dragCursor_;
    // Thumbnail pixels per image pixel and the thumbnail's top-left corner, set by painting.
    double scale_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    QPixmap thumbnail_;
    qint64 thumbnailSource_ = 0;
};

#endif
