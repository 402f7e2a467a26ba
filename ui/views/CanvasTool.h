#ifndef TW_UI_VIEWS_CANVASTOOL_H
#define TW_UI_VIEWS_CANVASTOOL_H

#include "model/ImageCoordinates.h"

#include <QColor>
#include <QCursor>

class ArrowTarget;
class QMouseEvent;

// What the canvas asks of the tool in use: it hands it the mouse in source-image pixels and
// asks for its cursor, its brush outline and how it wants patches and forced edges drawn.
// The tools' base implements it and names the tool in use; the canvas knows no tool itself.
class CanvasTool {
public:
    virtual ~CanvasTool() = default;

    // The tool the canvas hands its input to; null while there is none.
    static CanvasTool* current();

    virtual QCursor cursor() const = 0;
    // Whether the tool can be used now, and whether it works on the view tab shown.
    virtual bool isEnabled() const = 0;
    virtual bool isAllowedOnViewTab() const = 0;
    // The view tabs the tool works on (an OR of ImageView::ViewTab values).
    virtual int viewTabs() const = 0;

    // Called with every mouse event before it is handed on.
    virtual void trackMouseState(const QMouseEvent* event) = 0;
    // The point is in full-resolution source-image pixels; outside the image it is passed
    // as it is.
    virtual void mousePress(QMouseEvent* event, const ImagePointF& point) = 0;
    virtual void mouseMove(QMouseEvent* event, const ImagePointF& point) = 0;
    virtual void mouseRelease(QMouseEvent* event, const ImagePointF& point) = 0;
    virtual void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) = 0;
    // Whether the canvas drops its cut-out preview before it delivers a press.
    virtual bool pressClearsPreview() const = 0;

    // Whether the canvas draws the brush outline and hands on the pen pressure; then the
    // brush's diameter in working-image pixels, whether its size slider is held (the outline
    // shows meanwhile, wherever the pointer is) and the outline's colour.
    virtual bool usesBrush() const = 0;
    virtual int brushDiameter() const = 0;
    virtual bool isBrushSliderHeld() const = 0;
    virtual QColor outlineColour() const = 0;
    // A pen's pressure, from 0 to 1.
    virtual void setPenPressure(double pressure) = 0;

    // The style the canvas draws a patch or forced edge in (model/Shape.h's draw styles).
    virtual int targetDrawStyle(const ArrowTarget* target) const = 0;

protected:
    // The tools' base names the tool in use, and null when it goes.
    static void setCurrent(CanvasTool* tool);
};

#endif
