/*
 * Turns mouse and Alt input into zoom requests, with the shown cursor serving as the mode. Each
 * mouse handler first lets chooseCursor settle the mode, then compares shownCursor() with the
 * addresses of the member cursors. Only zoom-in mode passes presses, moves and releases to the
 * rectangle base, whose hooks beginRect, endRect and rectangle() keep the marquee in the model.
 * The enabled slots change the same cursor, so the mode can also change without any input.
 */
#include "ui/tools/ZoomTool.h"

#include "model/GmModel.h"
#include "model/Rectangle.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/ToolResources.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The cursors share one mask and one hot spot; "zoomin" gives the picture
// :/images/curs_data_zoomin.png.
QCursor zoomCursor(const char* name)
{
    return toolCursor(QStringLiteral(":/images/curs_data_%1.png").arg(QLatin1String(name)),
                      QStringLiteral(":/images/curs_mask_zoom.png"), QPoint(6, 6), Qt::CrossCursor);
}

QIcon zoomIcon()
{
    // This icon is built for the base constructor, before the member cursors whose creation would
    // also register the pictures.
    initToolResources();
    return QIcon(QStringLiteral(":/images/tool_image_zoom.png"));
}

bool altHeld(const QMouseEvent* event)
{
    return event->modifiers() & Qt::AltModifier;
}

} // namespace

ZoomTool::ZoomTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                   ToolOptions* toolOptions)
    : ViewingTool(context, QStringLiteral("Zoom Tool"), tr("Zoom Tool"), zoomIcon(), tr("Z"), QString(), group, menu,
                  button, toolOptions)
    , zoomInCursor_(zoomCursor("zoomin"))
    , zoomOutCursor_(zoomCursor("zoomout"))
    , unavailableCursor_(zoomCursor("zoomunavailable"))
{
    // The cursors are members, so their addresses last as long as the tool; mode checks compare
    // these addresses, not the pictures.
    showCursor(&zoomInCursor_);
    richTip(tr("<p>Use to zoom in (or out) of the image:</p><ul><li><b><i>Zoom In</i></b>: Click.</li><li><b><i>Zoom "
               "Out</i></b>: Hold down the <b>Alt</b> key and click.</li><li><b><i>Marquee (Box) Zoom</i></b>: Click "
               "and drag.</li></ul>") +
            tr("<p>You can also use the <b>Navigator</b> window as an alternative way to adjust zoom and panning of "
               "the whole image.</p>") +
            learnMoreLink(QStringLiteral("4-Tarnwick_Tools/About_Tarnwick_Tools.htm")));
    setOptionsPage(makeOptionsPage());
}

QWidget* ZoomTool::makeOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* actualPixels = new QPushButton(tr("Actual Pixels"), page);
    actualPixels->setToolTip(tr("Show image with no zoom"));
    actualPixels->setWhatsThis(tr("<p><b>Actual Pixels</b></p><p>Shows your image in its original form, with no zoom.</p>"));
    connect(actualPixels, &QPushButton::clicked, this, &ZoomTool::actualPixelsSignal);
    layout->addWidget(actualPixels);

    auto* fitScreen = new QPushButton(tr("Fit Screen"), page);
    fitScreen->setToolTip(tr("Zoom to fit image on screen"));
    fitScreen->setWhatsThis(
        tr("<p><b>Fit Screen</b></p><p>Adjusts the size of your image, automatically, to fit on your screen.</p>"));
    connect(fitScreen, &QPushButton::clicked, this, &ZoomTool::fitScreenSignal);
    layout->addWidget(fitScreen);

    layout->addStretch(1);
    return page;
}

void ZoomTool::chooseCursor(bool alt)
{
    if (alt) {
        // Leaving the cursor alone keeps the zoom-in mode, so later moves and the release still
        // reach the rectangle base.
        if (rectangle())
            return; // Alt pressed during a marquee: the drag completes
        showCursor(zoomOutEnabled_ ? &zoomOutCursor_ : &unavailableCursor_);
    } else {
        showCursor(zoomInEnabled_ ? &zoomInCursor_ : &unavailableCursor_);
    }
}

// Zooming out is requested on the press itself, while zooming in waits for endRect, where a click
// and a drag are told apart.
void ZoomTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    // The event carries its own modifiers, so the mode is right even when no Alt key event reached
    // the tool.
    chooseCursor(altHeld(event));
    if (shownCursor() == &zoomInCursor_)
        RectangleTool::mousePress(event, point);
    else if (shownCursor() == &zoomOutCursor_ && event->button() == Qt::LeftButton)
        emit zoomOutSignal();
}

void ZoomTool::mouseMove(QMouseEvent* event, const ImagePointF& point)
{
    chooseCursor(altHeld(event));
    if (shownCursor() == &zoomInCursor_)
        RectangleTool::mouseMove(event, point);
}

void ZoomTool::mouseRelease(QMouseEvent* event, const ImagePointF& point)
{
    chooseCursor(altHeld(event));
    if (shownCursor() == &zoomInCursor_)
        RectangleTool::mouseRelease(event, point);
}

// Qt sends the second press of a quick pair as a double click instead of a press. The step is
// requested here at once, without starting a marquee.
void ZoomTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF&)
{
    chooseCursor(altHeld(event));
    if (event->button() != Qt::LeftButton)
        return;
    if (shownCursor() == &zoomInCursor_)
        emit zoomInSignal();
    else if (shownCursor() == &zoomOutCursor_)
        emit zoomOutSignal();
}

void ZoomTool::keyEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Alt)
        return;
    // Qt reports a modifier key's own event with the modifiers as they stand after it: Alt held
    // after its press, not after its release.
    chooseCursor(event->modifiers() & Qt::AltModifier);
}

void ZoomTool::beginRect(const QPointF& anchor)
{
    // Starts with no extent; setFromDrag in endRect takes in the final point.
    document().setZoomRect(ImageRectF(anchor.x(), anchor.y(), 0, 0));
}

void ZoomTool::endRect(const QPointF& point)
{
    GmModel* model = &document();
    Rectangle* marquee = rectangle();
    // The canvas tracks the mouse state before it hands an event on, so by the release the drag is
    // found in the previous state.
    if (previousMouseState() == Dragging && marquee) {
        marquee->setFromDrag(point);
        const QRectF bounds = marquee->boundingRect();
        if (bounds.width() >= 0 && bounds.height() >= 0)
            emit zoomToRectSignal(ImageRectF(bounds)); // a marquee beside the image has none
    } else {
        emit zoomInSignal();
    }
    // Reached after a click, a drag and a drag beside the image alike. The marquee pointer must
    // not be used after this.
    model->clearZoomRect();
}

Rectangle* ZoomTool::rectangle()
{
    return document().zoomRect();
}

void ZoomTool::escape()
{
    if (mouseState() == Released) {
        RectangleTool::escape();
        return;
    }
    // endRect would answer a missing marquee with a zoom-in step, so the drag state is reset
    // together with the rectangle.
    document().clearZoomRect();
    clearDragState();
}

// Removes the marquee of an unfinished drag, then calls GmTool directly. Code added to uninstall
// in ViewingTool or RectangleTool would therefore not run for this tool.
void ZoomTool::uninstall(GmTool* next)
{
    document().clearZoomRect();
    GmTool::uninstall(next);
}

void ZoomTool::zoomInEnabledSlot(bool enabled)
{
    // Stored even when the cursor stays as it is, because chooseCursor reads the flag at the next
    // mouse or Alt event.
    zoomInEnabled_ = enabled;
    if (shownCursor() == &zoomOutCursor_)
        return;
    showCursor(enabled ? &zoomInCursor_ : &unavailableCursor_);
}

void ZoomTool::zoomOutEnabledSlot(bool enabled)
{
    zoomOutEnabled_ = enabled;
    // While zoom in is shown, a change to zoom out must not replace it. For example, false then
    // only sets the flag, and the next Alt press outside a marquee shows the unavailable cursor.
    if (shownCursor() == &zoomInCursor_)
        return;
    showCursor(enabled ? &zoomOutCursor_ : &unavailableCursor_);
}

void ZoomTool::setZoomSliderValue(int value)
{
    sliderValue_ = value;
}
