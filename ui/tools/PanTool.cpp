/*
 * Turns left-button drags into tellPan() steps. A press or double click stores the global pointer
 * position and shows the grabbing hand, moves emit the difference from the stored position, and
 * the release emits what is left and shows the open hand again.
 */
#include "ui/tools/PanTool.h"

#include "ui/common/CommonResources.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/RegionOptionsPage.h"
#include "ui/tools/ToolResources.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

QIcon panIcon()
{
    initToolResources();
    return QIcon(QStringLiteral(":/images/tool_image_pan.png"));
}

} // namespace

PanTool::PanTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                 ToolOptions* toolOptions)
    : ViewingTool(context, QStringLiteral("Hand Tool"), tr("Hand Tool"), panIcon(), tr("H"), QString(), group, menu,
                  button, toolOptions)
    , openHand_(handCursor("handopen", QPoint(7, 7), Qt::OpenHandCursor))
    , grabHand_(handCursor("handgrab", QPoint(8, 9), Qt::ClosedHandCursor))
{
    showCursor(&openHand_);
    richTip(tr("<p>Use to drag and pan an image.</p><p>Press and hold the &lsquo;space bar&rsquo; on the keyboard at "
               "any time when working on the image to temporarily switch to the <b>%1</b> tool, letting go of the "
               "space bar returns you to the tool you were using. Click and drag to pan image.</p>")
                .arg(title()) +
            learnMoreLink(QStringLiteral("4-Tarnwick_Tools/About_Tarnwick_Tools.htm")));
    setOptionsPage(regionOptionsPage());
}

void PanTool::grab(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    lastPos_ = event->globalPosition().toPoint();
    showCursor(&grabHand_);
}

void PanTool::mousePress(QMouseEvent* event, const ImagePointF&)
{
    grab(event);
}

// Qt delivers the second press of a quick pair as a double click, so without this a drag begun
// with it would start from an old position.
void PanTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF&)
{
    grab(event);
}

void PanTool::mouseMove(QMouseEvent* event, const ImagePointF&)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint position = event->globalPosition().toPoint();
    // Old minus new: a move from (100, 50) to (110, 45) emits (-10, 5).
    emit tellPan(lastPos_ - position);
    lastPos_ = position;
}

void PanTool::mouseRelease(QMouseEvent* event, const ImagePointF&)
{
    // Releasing another button during a drag must not end it.
    if (event->button() != Qt::LeftButton)
        return;
    emit tellPan(lastPos_ - event->globalPosition().toPoint());
    showCursor(&openHand_);
}

void PanTool::install(GmTool* previous)
{
    // The press went to another tool, so lastPos_ may be left from an earlier drag and the first
    // move would make the image jump.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        lastPos_ = QCursor::pos();
    ViewingTool::install(previous);
}
