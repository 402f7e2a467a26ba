/*
 * Turns a left click on the image into one GmModel::clean call, for the class found under the
 * pointer and with the current Strength. While the options page exists the Strength is held by its
 * row, otherwise by a plain number in this file; the two static BrushingTool accessors defined
 * here hide that choice from callers. The constructor builds the page, which puts the row in
 * charge, and a press reads the value back through the same accessor.
 */
#include "ui/tools/CleanTool.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/common/ParameterStack.h"
#include "ui/tools/BrushingTool.h"
#include "ui/tools/ToolResources.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace {

const QString strengthName = QStringLiteral("Strength");

// The Clean tool's Strength row (made with its options page), and the value that stands in
// for it while there is none.
QPointer<ParameterStack>& cleanParameters()
{
    // The guarded pointer goes null by itself when the page, and the row's stack with it, is
    // deleted; cleanStrength then falls back to the stored value.
    static QPointer<ParameterStack> parameters;
    return parameters;
}

int storedCleanStrength = 3;

QIcon cleanToolIcon()
{
    initToolResources();
    return QIcon(QStringLiteral(":images/tool_filter_clean.png"));
}

} // namespace

int BrushingTool::cleanStrength()
{
    int value = storedCleanStrength;
    if (cleanParameters())
        cleanParameters()->value(strengthName, value);
    return value;
}

void BrushingTool::setCleanStrength(int strength)
{
    // A value the row accepts is not copied to storedCleanStrength. Without a page the clamp turns
    // 0 into 1 and 50 into 20, the same limits that createOptionsPage gives the row.
    if (!cleanParameters() || !cleanParameters()->setValue(strengthName, strength))
        storedCleanStrength = std::clamp(strength, 1, 20);
}

CleanTool::CleanTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                     ToolOptions* toolOptions)
    : GmTool(context, QStringLiteral("Clean Tool"), tr("Clean Tool"), cleanToolIcon(), tr("L"),
             tr("<p>Use to fill small holes in a larger masked area to make it continuous.</p><p>Click on the mask "
                "you want to be filled. The tool <b>Strength</b> determines how big the filled holes must be to be "
                "filled automatically.</p>") +
                 learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Clean_Tool.htm")),
             group, menu, button, toolOptions)
    , strengthLabel(tr("Strength") + QStringLiteral(": "))
{
    setOptionsPage(createOptionsPage());
}

QWidget* CleanTool::createOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* parameters = new ParameterStack(Qt::Vertical, ParameterStack::HideSpinBox | ParameterStack::SliderBetween |
                                                            ParameterStack::SunkenSeparators);
    parameters->group = QStringLiteral("ToolOptions/CleanTool");
    if (parameters->layout())
        parameters->layout()->setContentsMargins(0, 0, 0, 0);
    parameters->addParameter(strengthName, strengthLabel, 1, 20, 3, QString(), nullptr, nullptr, nullptr, false);
    parameters->setParameterHelp(strengthName, tr("Maximum size of the holes that will be filled"), QString());
    layout->addWidget(parameters);
    layout->addWidget(new QWidget, 1);
    // From here on cleanStrength and setCleanStrength work on this row; the page of a later
    // CleanTool would take its place.
    cleanParameters() = parameters;
    return page;
}

QCursor CleanTool::cursor() const
{
    return Qt::CrossCursor;
}

void CleanTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    GmModel* model = &document();
    TwSourceImage* source = model->sourceImage();
    if (event->button() != Qt::LeftButton || !source)
        return;
    source->refreshDisplay();
    if (!QRectF(source->displayImage().rect()).contains(point))
        return;
    // Negative while the status image does not exist yet (the engine is still opening it).
    const int status = model->statusAt(point);
    // This test has to come before the masking: -1 & 0x0F is 15, which would pass for a class
    // number. A status of 0x23 gives 3.
    if (status < 0)
        return;
    GmModel::clean(status & 0x0F, BrushingTool::cleanStrength());
}

void CleanTool::install(GmTool* previous)
{
    GmTool::install(previous);
}

void CleanTool::uninstall(GmTool* next)
{
    GmTool::uninstall(next);
}
