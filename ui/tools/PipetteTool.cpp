/*
 * Remembers the tool to go back to when installed, reports a picked colour by signal and then
 * leaves by the same path as Escape.
 */
#include "ui/tools/PipetteTool.h"

#include "model/GmModel.h"
#include "ui/tools/ToolResources.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

QIcon pipetteIcon()
{
    initToolResources();
    return QIcon(QStringLiteral(":/images/pipette.png"));
}

} // namespace

PipetteTool::PipetteTool(const QString& name, const QString& title, QActionGroup* group, QWidget* menu,
                         QWidget* button, ToolOptions* toolOptions)
    : GmTool(name, title, pipetteIcon(), QString(), tr("Pick a color from the image."), group, menu, button,
             toolOptions)
    , pipetteCursor_(bitmapCursor(QStringLiteral(":/images/curs_data_pipette.png"),
                                  QStringLiteral(":/images/curs_mask_pipette.png"), QPoint(0, 31), Qt::CrossCursor))
{
    setOptionsPage(new QLabel);
}

QCursor PipetteTool::cursor() const
{
    return pipetteCursor_;
}

void PipetteTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit pipetteToolColourSelected(GmModel::instance()->pixelAt(point));
    escape();
}

void PipetteTool::escape()
{
    // The QPointer is null if there was no earlier tool or it has been deleted; the base class
    // then handles the escape.
    if (previous_)
        previous_->installSlot();
    else
        GmTool::escape();
}

void PipetteTool::install(GmTool* previous)
{
    const auto* picker = qobject_cast<PipetteTool*>(previous);
    // If picker B replaces picker A, which came from tool T, B stores T, so leaving B does not
    // lead back to A.
    previous_ = picker ? picker->previous_.data() : previous;
    GmTool::install(previous);
    // Sent after previous_ is set, so a slot that calls previousTool() gets the new one.
    emit pipetteToolSelected(true);
}

void PipetteTool::uninstall(GmTool* next)
{
    emit pipetteToolSelected(false);
    GmTool::uninstall(next);
}
