#ifndef TW_UI_TOOLS_ZOOMTOOL_H
#define TW_UI_TOOLS_ZOOMTOOL_H

#include "ui/tools/RectangleTool.h"
#include "ui/tools/ViewingTool.h"

#include <QCursor>

// The Zoom Tool: a click zooms in one step, a click with Alt held zooms out one step, a drag
// (the marquee, the model's zoom rectangle) zooms to the dragged rectangle. It only emits the
// requests; the main window connects them to the image view and the navigator, which report
// back whether zooming in and out are still possible. The cursor is the mode: zoom in, zoom
// out, or unavailable (the mouse does nothing). Like the Hand Tool it draws patches and forced
// edges as the tool it was installed over.
class ZoomTool : public ViewingTool<RectangleTool> {
    Q_OBJECT
public:
    ZoomTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
             QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    // Only the Alt key itself: pressing and releasing it switches between zoom in and out.
    void keyEvent(QKeyEvent* event) override;
    // During a marquee, removes it; otherwise the base escape.
    void escape() override;
    void uninstall(GmTool* next) override;

    // The last value the navigator's slider reported.
    int sliderValue() const { return sliderValue_; }

signals:
    void zoomToRectSignal(ImageRectF rect);
    void zoomInSignal();
    void zoomOutSignal();
    void actualPixelsSignal();
    void fitScreenSignal();
    // For a zoom slider on the options page; the page has none, so nothing emits it.
    void zoomSliderChanged(int value);

public slots:
    void zoomInEnabledSlot(bool enabled);
    void zoomOutEnabledSlot(bool enabled);
    void setZoomSliderValue(int value);

protected:
    void beginRect(const QPointF& anchor) override;
    // A drag zooms to its rectangle when that meets the image; a click zooms in one step.
    void endRect(const QPointF& point) override;
    Rectangle* rectangle() override;

private:
    // The cursor (and mode) that matches the Alt key; kept during a marquee.
    void chooseCursor(bool alt);
    QWidget* makeOptionsPage();

    QCursor zoomInCursor_;
    QCursor zoomOutCursor_;
    QCursor unavailableCursor_;
    bool zoomInEnabled_ = true;
    bool zoomOutEnabled_ = true;
    int sliderValue_ = 0;
};

#endif
