#ifndef TW_UI_VIEWS_TWWORKSPACE_H
#define TW_UI_VIEWS_TWWORKSPACE_H

#include "model/ImageCoordinates.h"

#include <QPoint>
#include <QPointF>
#include <QScrollArea>

class GmZoomWidget;
class ImageView;

// The scroll area around the canvas. It turns zoom requests into canvas zoom changes while
// keeping a chosen image point at a chosen place in the viewport (the zoom anchor), moves the
// view for the navigator and the viewing tools, and reports the visible part of the image
// whenever it may have changed.
//
// An anchor set by zoomToRect stays pending until the viewport's next layout request (posted
// by the canvas when it changes size); while it is pending, further zoomToRect calls are
// ignored and zoomBy keeps that anchor instead of the view centre.
class TwWorkspace : public QScrollArea {
    Q_OBJECT
public:
    explicit TwWorkspace(ImageView* imageView);

    GmZoomWidget* canvas() const { return canvas_; }

    // The zoom at which the whole image fits the viewport.
    void fitImageOnScreen();
    // Zooms (relative, or to `factor` when `absolute`) keeping the view centre in place.
    void zoomBy(double factor, bool absolute);
    // Zooms so that the image rectangle fills the view; a rectangle without extent is a point,
    // zoomed in by 1.25 keeping its place in the viewport.
    void zoomToRect(const ImageRectF& rect);
    // A rectangle with a negative side only scrolls, bringing its corner to the viewport's
    // top-left; any other is zoomed to.
    void moveImageViewportTo(const ImageRectF& rect);
    // As moveImageViewportTo, but a rectangle under 5 canvas pixels on a side zooms in by
    // 1.25 about the view centre instead.
    void minCheckedMoveImageViewportTo(const ImageRectF& rect);
    // Scrolls by a pixel delta.
    void panImageViewport(QPoint delta);
    // Scrolls so that an image point is at the view centre, as far as the scroll range allows.
    void centreViewportOn(QPoint imagePoint);
    // The viewport's centre in canvas pixels (where the brush outline shows while the brush
    // size slider moves).
    QPoint viewportCentre() const;

public slots:
    // The brush size slider moves: the canvas shows the brush outline at the view centre.
    void showBrushBeingChangedBySlider();

signals:
    // The visible image part in source pixels, with the zoom; (0, 0, 0, 0) while the whole
    // image is visible.
    void sayDisplayedRectChanged(GRectF rect, qreal zoom);
    // A file was dropped on the canvas.
    void loadFile(const QString& path);
    // Tab (false) or Shift+Tab (true) was pressed in the scroll area or the canvas.
    void tabPressed(bool backward);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool anchorPending() const { return zoomAnchor_.x() != -1; }
    // Anchors the point at the viewport centre.
    void setCentreAnchor();
    // Scrolls the anchor point to its place and forgets the anchor.
    void applyZoomAnchor();
    // Brings the rectangle's top-left corner to the viewport's top-left corner.
    void scrollToCorner(const ImageRectF& rect);
    // Reports the displayed rectangle; a scroll reports only a part of the image with extent.
    void reportDisplayedRect(bool afterScroll);
    // Runs `move` with the viewport's updates off, so the view is redrawn once.
    template <class Move>
    void withoutUpdates(Move move);

    ImageView* imageView_;
    GmZoomWidget* canvas_;
    // Fractions of the canvas size to bring to zoomAnchorOffset_ after the next zoom; x is -1
    // while no anchor is pending.
    QPointF zoomAnchor_{-1, -1};
    // The viewport position, in pixels, for the anchor point.
    QPointF zoomAnchorOffset_;
};

#endif
