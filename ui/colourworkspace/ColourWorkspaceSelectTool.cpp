/*
 * Turns a left press on the image into colourPicked(), carrying the pixel's colour and the event's
 * modifiers; the panel gets it through the binding made in the constructor. Tool and panel also
 * share the resolution, because the options page hands its slider to the panel to be kept in step.
 * The panel is held by a guarded pointer, so code that runs after construction tests it before
 * use.
 */
#include "ui/colourworkspace/ColourWorkspaceSelectTool.h"

#include "ui/colourworkspace/ColourDisplay.h"
#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/colourworkspace/ColourWorkspaceResources.h"

#include "model/GmModel.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/ToolResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include <cmath>

namespace {

QIcon samplerIcon()
{
    initColourWorkspaceResources();
    return QIcon(QStringLiteral(":images/pipette-box-icon.png"));
}

// Whether the point (image pixels) lies on a pixel of the document's working image.
bool onWorkingImage(const GmModel& document, const ImagePointF& point)
{
    const QImage* working = document.workingImage();
    if (!working)
        return false;
    // Flooring keeps points just left of or above the image outside it: x = -0.4 becomes -1 and is
    // refused, where truncation would give pixel 0. On an image 100 wide, 99.7 becomes 99 and
    // counts, 100.0 does not.
    const QPointF workspace = GmModel::toWorkspacePoint(point);
    const double x = std::floor(workspace.x());
    const double y = std::floor(workspace.y());
    return x >= 0 && y >= 0 && x < working->width() && y < working->height();
}

} // namespace

ColourWorkspaceSelectTool::ColourWorkspaceSelectTool(const ToolContext& context, QActionGroup* group, QWidget* menu,
                                                     QWidget* button, ToolOptions* toolOptions, ColourWorkspace* panel)
    : GmTool(context, QStringLiteral("Color Sampler"), tr("Color Sampler"), samplerIcon(), tr("S"), QString(), group,
             menu, button, toolOptions)
    , panel_(panel)
    , pipetteCursor_(toolCursor(QStringLiteral(":/images/curs_data_pipette.png"),
                                QStringLiteral(":/images/curs_mask_pipette.png"), QPoint(0, 31), Qt::CrossCursor))
{
    if (panel)
        panel->setSelectTool(this);
    setOptionsPage(createOptionsPage());
    richTip(tr("<p>Use the Color Sampler to select colors <b><i>from the image </i></b>(the whole image or the "
               "active patch) with the eye-dropper. The colors you pick are selected and highlighted in the "
               "Color Workspace and in the image. Hold Shift to add to the selection and Alt to remove from it. "
               "The slider on this tool's options is the Color Workspace's Resolution slider: both move "
               "together. Move it towards 'Fine' for very fine selections.</p>") +
            learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Using_the_Color_Workspace.htm")));
    // The base constructor could only apply its own rule.
    setEnabledSlot();
}

QWidget* ColourWorkspaceSelectTool::createOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Resolution: ")));
    layout->addWidget(new QLabel(tr("Coarse  ")));
    resolutionSlider_ = new QSlider(Qt::Horizontal);
    layout->addWidget(resolutionSlider_);
    // Without a panel the slider keeps Qt's default range and is connected to nothing here.
    if (panel_)
        panel_->linkResolutionSlider(resolutionSlider_);
    layout->addWidget(new QLabel(tr("   Fine")));
    // As the one item with a stretch factor, this empty widget takes the spare width and keeps the
    // rest packed together.
    layout->addWidget(new QWidget, 1);
    return page;
}

QCursor ColourWorkspaceSelectTool::cursor() const
{
    return pipetteCursor_;
}

void ColourWorkspaceSelectTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    // The image test comes before pixelAt(), so no colour is asked for when there is no image or
    // the point lies beside it.
    if (event->button() != Qt::LeftButton || !onWorkingImage(document(), point))
        return;
    emit colourPicked(document().pixelAt(point), event->modifiers());
}

void ColourWorkspaceSelectTool::escape()
{
    // One press does one thing: while a highlight exists it is cleared and the base class is not
    // told. The next press, with none left, gets the base behaviour.
    if (panel_ && panel_->colourDisplay()->hasHighlight()) {
        panel_->colourDisplay()->unHighlight();
        return;
    }
    GmTool::escape();
}

void ColourWorkspaceSelectTool::install(GmTool* previous)
{
    GmTool::install(previous);
    // Held by a QPointer, so it reads as null if that tool is deleted while this one is current.
    previousTool_ = previous;
}

void ColourWorkspaceSelectTool::uninstall(GmTool* next)
{
    GmTool::uninstall(next);
}
