#ifndef TW_UI_VIEWS_NAVIGATORWINDOW_H
#define TW_UI_VIEWS_NAVIGATORWINDOW_H

#include "model/ImageCoordinates.h"
#include "ui/common/GmSubWindow.h"

class GmModel;
class Navigator;
class QDoubleSpinBox;
class Slider;

// The Navigator panel: the thumbnail with the displayed area, a zoom percentage box and a
// zoom slider whose ends zoom out and in.
//
// The slider is logarithmic: position s (-25 to 25) stands for 100 x 16^(s / 25) percent,
// so 0 is 100 % and the ends are 6.25 % and 1600 %. Box and slider follow each other and
// ask the view to zoom (requestZoomTo); the view's reports (setRectSlot) move them without
// asking again, so the cycle ends there.
class NavigatorWindow : public GmSubWindow {
    Q_OBJECT
public:
    // Navigates the view of `document`, which outlives the panel.
    NavigatorWindow(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut);

    bool floatsByDefault() const override;

    Navigator* navigator() const { return navigator_; }
    QDoubleSpinBox* percentBox() const { return percentBox_; }
    Slider* zoomSlider() const { return slider_; }

signals:
    // An absolute zoom factor (percentage / 100).
    void requestZoomTo(qreal zoom);
    // Announced only when the answer changes.
    void zoomInEnabled(bool enabled);
    void zoomOutEnabled(bool enabled);
    void zoomSliderChange(int position);

public slots:
    // The view displays `rect` at `zoom`.
    void setRectSlot(const GRectF& rect, qreal zoom);
    // One step of 1.25 in or out, up to the limits.
    void zoomInSlot();
    void zoomOutSlot();
    void syncBoxFromSliderSlot(int position);
    void syncSliderFromBoxSlot(double percent);
    void zoomChangedSlot(double percent);

private:
    void stepZoom(double factor);
    // The box at `percent` and the slider at its position, neither announcing it; answers
    // the position.
    int showZoomQuietly(double percent);

    Navigator* navigator_;
    QDoubleSpinBox* percentBox_;
    Slider* slider_;
    bool zoomInAllowed_ = true;
    bool zoomOutAllowed_ = true;
};

#endif
